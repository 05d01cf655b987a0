// halvo_bench: the correctness gate first, then the benchmarks with their table of ratios. Exits
// 1 when the gate fails, before anything is timed; timings never decide the exit status.
#include "no_fma.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include <unistd.h>

#include <benchmark/benchmark.h>

#include "calibration.hpp"
#include "gate.hpp"
#include "kernel_benchmarks.hpp"
#include "pool.hpp"
#include "ratio_report.hpp"
#include "rk4_benchmarks.hpp"
#include "timed_kernels.hpp"
#include "versions.hpp"

namespace {

constexpr std::size_t POOL_SIZE = 4096;
constexpr std::uint64_t POOL_SEED = 0x68616c766f;  // "halvo"

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

    static const halvo_bench::Pool pool = halvo_bench::makePool(POOL_SIZE, POOL_SEED);
    halvo_bench::prepareTimedKernels(pool);
    if (!halvo_bench::runGate(pool, stdout)) {
        std::fprintf(stderr, "halvo_bench: the correctness gate failed; nothing was timed\n");
        return 1;
    }
    std::fflush(stdout);

    const double cycles_per_ns = halvo_bench::measureCyclesPerNanosecond();
    halvo_bench::addVersionContext();
    benchmark::AddCustomContext("cycles per ns (calibration loop)", std::to_string(cycles_per_ns));
    halvo_bench::registerKernelBenchmarks();
    halvo_bench::registerRk4Benchmarks(pool);
    halvo_bench::RatioReporter reporter(cycles_per_ns, isatty(STDOUT_FILENO) == 1);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

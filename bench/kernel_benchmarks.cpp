/*
 * Registers one Google Benchmark per kernel, mode and implementation, each reading its inputs
 * through Timed<Impl>::d, which prepareTimedKernels points at a Data built once from the pool.
 * Throughput runs take batches sized to stay in L1; latency runs chain one result into the next
 * from a fixed start. Names have the form kernel/mode/impl, which RatioReporter splits at the last
 * slash into a table row and a column. signedZeroCases builds operands whose products are all
 * signed zeros.
 */
#include "kernel_benchmarks.hpp"

#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "implementations.hpp"
#include "runners.hpp"
#include "timed_kernels.hpp"

namespace halvo_bench {
namespace {

// Batch sizes that keep inputs and outputs within 24 KiB, half the L1 data cache.
constexpr std::size_t APPLY_BATCH = 128;    // 128 + 32 + 32 bytes each
// Worked out: 64 · 3 · 128 = 24576 bytes, exactly 24 KiB, as is 128 · 192 for apply; det (17408),
// inverse (16384), normalize (16384) and fsDistance (18432) stay below it.
constexpr std::size_t MUL_BATCH = 64;       // 3 · 128 bytes each
constexpr std::size_t DET_BATCH = 128;      // 128 + 8 bytes each
constexpr std::size_t INVERSE_BATCH = 64;   // 2 · 128 bytes each
constexpr std::size_t VECTOR_BATCH = 256;   // normalize 2 · 32 bytes, fsDistance 2 · 32 + 8

// impl must contain no slash, since the reporter takes everything after the last slash as the
// implementation and the rest as the group.
template <class F>
void add(const std::string& kernel, const char* mode, const char* impl, F body) {
    const std::string name = kernel + "/" + mode + "/" + impl;
    benchmark::RegisterBenchmark(name.c_str(), body)->Unit(benchmark::kNanosecond);
}

// ProductsOnly stops after apply and mul, the only kernels OursInlined replaces.
enum class Kernels { ProductsOnly, All };

template <class Impl>
void registerImplementation(Kernels kernels) {
    using T = Timed<Impl>;
    const char* impl = Impl::name;

    add("PGL4.apply", "throughput", impl, [](benchmark::State& s) { runBatch<&T::apply>(s, APPLY_BATCH); });
    // The lambdas read T::d when the benchmark runs, not when it is registered, so d must still
    // point at live Data then.
    add("PGL4.apply", "latency", impl, [](benchmark::State& s) { runChain<&T::applyStep>(s, T::d->start); });
    add("PGL4.mul", "throughput", impl, [](benchmark::State& s) { runBatch<&T::mul>(s, MUL_BATCH); });
    add("PGL4.mul", "latency", impl, [](benchmark::State& s) { runChain<&T::mulStep>(s, T::d->matrices[0]); });
    if (kernels == Kernels::ProductsOnly) return;

    add("PGL4.det", "throughput", impl, [](benchmark::State& s) { runBatch<&T::det>(s, DET_BATCH); });
    add("PGL4.det", "latency", impl, [](benchmark::State& s) { runChain<&T::detStep>(s, T::d->matrices[0]); });
    add("PGL4.inverse", "throughput", impl, [](benchmark::State& s) { runBatch<&T::inverse>(s, INVERSE_BATCH); });
    // The inverse chain starts from the rotation rather than a pool matrix.
    add("PGL4.inverse", "latency", impl, [](benchmark::State& s) { runChain<&T::inverseStep>(s, T::d->rotation); });
    add("HomVec4.normalize", "throughput", impl,
        [](benchmark::State& s) { runBatch<&T::normalize>(s, VECTOR_BATCH); });
    add("HomVec4.normalize", "latency", impl,
        [](benchmark::State& s) { runChain<&T::normalizeStep>(s, T::d->start); });
    add("fsDistance", "throughput", impl, [](benchmark::State& s) { runBatch<&T::distance>(s, VECTOR_BATCH); });
    add("fsDistance", "latency", impl, [](benchmark::State& s) { runChain<&T::distanceStep>(s, T::d->start); });
}

template <class Impl>
void prepare(const Pool& pool) {
    // A function-local static: one Data per implementation for the whole program, built from the
    // pool of the first call; a later call with another pool keeps the first Data.
    static Data<Impl> d(pool);
    Timed<Impl>::d = &d;
}

}  // namespace

// Four cases of two matrices and a vector, each chosen so that every product of entries is −0.0.
std::vector<SignedZeroCase> signedZeroCases(const Pool& pool) {
    const auto filled = [](double value) {
        PGL4 m{};
        for (double& entry : m.data) entry = value;
        return m;
    };
    // Finite and non-zero, of one sign, from the pool.
    PGL4 positive = pool.matrices[0];
    // |entry| + 0.5 is at least 0.5, so finite, non-zero and positive: −0.3 becomes 0.8.
    for (double& entry : positive.data) entry = std::fabs(entry) + 0.5;
    PGL4 negative = positive;
    for (double& entry : negative.data) entry = -entry;
    const HomVec4 minus_zero = HomVec4::init(-0.0, -0.0, -0.0, -0.0);
    // Case by case: +0.0 · −0.0, −0.0 · positive, positive · −0.0 and negative · +0.0 each round
    // to −0.0.
    return {
        {filled(+0.0), filled(-0.0), minus_zero},                           // +0.0 · −0.0
        {filled(-0.0), positive, HomVec4::init(1.0, 2.0, 3.0, 4.0)},        // −0.0 · positive
        {positive, filled(-0.0), minus_zero},                               // positive · −0.0
        {negative, filled(+0.0), HomVec4::zero()},                          // negative · +0.0
    };
}

void prepareTimedKernels(const Pool& pool) {
    prepare<Ours>(pool);
    prepare<OursInlined>(pool);
    prepare<EigenPeer>(pool);
    prepare<GlmPeer>(pool);
}

// Registration order sets run order; the ratio table sorts its rows independently.
void registerKernelBenchmarks() {
    registerImplementation<Ours>(Kernels::All);
    registerImplementation<OursInlined>(Kernels::ProductsOnly);
    registerImplementation<EigenPeer>(Kernels::All);
    registerImplementation<GlmPeer>(Kernels::All);
}

}  // namespace halvo_bench

#include "calibration.hpp"

#include <algorithm>
#include <chrono>
#include <cstdint>

namespace halvo_bench {
namespace {

constexpr std::uint64_t ROUNDS = 20'000'000;
constexpr std::uint64_t ADDS_PER_ROUND = 8;

double timeOnce() {
    std::uint64_t x = 0;
    const std::uint64_t one = 1;
    const auto start = std::chrono::steady_clock::now();
    for (std::uint64_t i = 0; i < ROUNDS; ++i) {
        // Eight additions, each waiting for the one before: eight cycles, whatever the loop
        // around them costs on the other ports. A register operand, not an immediate: recent
        // cores fold chains of immediate additions at rename, faster than one a cycle.
        asm volatile(
            "add %1, %0\n\tadd %1, %0\n\tadd %1, %0\n\tadd %1, %0\n\t"
            "add %1, %0\n\tadd %1, %0\n\tadd %1, %0\n\tadd %1, %0"
            : "+r"(x)
            : "r"(one));
    }
    const auto stop = std::chrono::steady_clock::now();
    const double ns = std::chrono::duration<double, std::nano>(stop - start).count();
    return static_cast<double>(ROUNDS * ADDS_PER_ROUND) / ns;
}

}  // namespace

double measureCyclesPerNanosecond() {
    double best = 0.0;
    for (int run = 0; run < 5; ++run) best = std::max(best, timeOnce());
    return best;
}

}  // namespace halvo_bench

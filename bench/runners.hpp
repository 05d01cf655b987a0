// The two ways every kernel is timed: a batch of independent inputs, and a chain x ← f(x). The
// loops themselves are the passes below, out of line, so that the correctness gate runs the
// very code that is timed, with whatever the optimiser inlined into it.
#pragma once

#include <cstddef>

#include <benchmark/benchmark.h>

namespace halvo_bench {

// Dependent steps per timed iteration of a chain.
inline constexpr std::size_t CHAIN_LENGTH = 32;

// body(i) for i = first, …, first + count − 1.
template <auto body>
[[gnu::noinline]] void batchPass(std::size_t first, std::size_t count) {
    for (std::size_t i = first; i < first + count; ++i) body(i);
}

// CHAIN_LENGTH steps x ← step(x).
template <auto step, class T>
[[gnu::noinline]] T chainPass(T x) {
    for (std::size_t k = 0; k < CHAIN_LENGTH; ++k) x = step(x);
    return x;
}

// Throughput: one pass over an L1-sized batch; the inputs do not depend on each other, so the
// core may overlap them.
template <auto body>
void runBatch(benchmark::State& state, std::size_t count) {
    for (auto _ : state) {
        batchPass<body>(0, count);
        benchmark::ClobberMemory();
    }
    state.counters["ops"] = static_cast<double>(count);
}

// Latency: each step takes the previous result, so nothing overlaps.
template <auto step, class T>
void runChain(benchmark::State& state, T x) {
    for (auto _ : state) {
        x = chainPass<step>(x);
        benchmark::DoNotOptimize(x);
    }
    state.counters["ops"] = static_cast<double>(CHAIN_LENGTH);
}

// Makes every entry of the next input wait for a scalar result without changing its value: 0·d
// is a zero for finite d. The same few additions for every implementation.
template <class Impl, class Value>
void feedBack(Value& next, double result) {
    Impl::addToEach(next, 0.0 * result);
}

}  // namespace halvo_bench

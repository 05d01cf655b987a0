// The two ways every kernel is timed: a batch of independent inputs, and a chain x ← f(x).
#pragma once

#include <cstddef>

#include <benchmark/benchmark.h>

namespace halvo_bench {

// Dependent steps per timed iteration of a chain.
inline constexpr std::size_t CHAIN_LENGTH = 32;

// Throughput: `body(i)` for every input of an L1-sized batch; the inputs do not depend on each
// other, so the core may overlap them.
template <class Body>
void runBatch(benchmark::State& state, std::size_t count, Body body) {
    for (auto _ : state) {
        for (std::size_t i = 0; i < count; ++i) body(i);
        benchmark::ClobberMemory();
    }
    state.counters["ops"] = static_cast<double>(count);
}

// Latency: each step takes the previous result, so nothing overlaps.
template <class T, class Step>
void runChain(benchmark::State& state, T x, Step step) {
    for (auto _ : state) {
        for (std::size_t k = 0; k < CHAIN_LENGTH; ++k) x = step(x);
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

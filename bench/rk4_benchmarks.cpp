#include "rk4_benchmarks.hpp"

#include <array>
#include <cstddef>
#include <memory_resource>
#include <vector>

#include <benchmark/benchmark.h>

#include "odeint_peer.hpp"

namespace halvo_bench {
namespace {

using halvo_geodesic::freeGeodesicRhs;
using halvo_geodesic::rk4Integrate;
using halvo_geodesic::rk4Step;

// Four trajectories of 101 states take 26 KiB: they stay in the L1 data cache.
constexpr std::size_t TRAJECTORIES = 4;
constexpr std::size_t STATES = RK4_STEPS + 1;

// Room for one trajectory, reused by every call: allocation costs no more than Odeint's
// pre-allocated array does.
struct Arena {
    alignas(64) std::array<std::byte, STATES * sizeof(GeodesicState) + 64> buffer;

    std::pmr::monotonic_buffer_resource open() {
        return std::pmr::monotonic_buffer_resource(buffer.data(), buffer.size(), std::pmr::null_memory_resource());
    }
};

void oursIntegrate(benchmark::State& state, const std::vector<GeodesicState>& starts) {
    static Arena arena;
    for (auto _ : state) {
        for (const GeodesicState& start : starts) {
            std::pmr::monotonic_buffer_resource memory = arena.open();
            const auto trajectory = rk4Integrate(freeGeodesicRhs, 0.0, RK4_T1, start, RK4_STEPS, memory);
            if (!trajectory) {
                state.SkipWithError("rk4Integrate could not allocate its trajectory");
                return;
            }
            benchmark::DoNotOptimize(trajectory->back());
        }
    }
    state.counters["ops"] = static_cast<double>(starts.size() * RK4_STEPS);
}

void odeintIntegrate(benchmark::State& state, const std::vector<GeodesicState>& starts) {
    std::vector<OdeState> ode_starts;
    for (const GeodesicState& start : starts) ode_starts.push_back(toOde(start));
    OdeStepper stepper;
    std::vector<OdeState> trajectory(STATES);
    for (auto _ : state) {
        for (const OdeState& start : ode_starts) {
            odeIntegrate(stepper, start, 0.0, RK4_T1, RK4_STEPS, trajectory.data());
            benchmark::DoNotOptimize(trajectory.back());
        }
    }
    state.counters["ops"] = static_cast<double>(starts.size() * RK4_STEPS);
}

// Step i of every trajectory before step i + 1 of any: independent chains the core can overlap.
void oursLockstep(benchmark::State& state, const std::vector<GeodesicState>& starts) {
    std::vector<std::array<GeodesicState, STATES>> trajectories(starts.size());
    const double h = RK4_T1 / static_cast<double>(RK4_STEPS);
    for (auto _ : state) {
        for (std::size_t j = 0; j < starts.size(); ++j) trajectories[j][0] = starts[j];
        double t = 0.0;
        for (std::size_t i = 1; i < STATES; ++i) {
            for (auto& trajectory : trajectories) trajectory[i] = rk4Step(freeGeodesicRhs, t, trajectory[i - 1], h);
            t = t + h;
        }
        benchmark::ClobberMemory();
    }
    state.counters["ops"] = static_cast<double>(starts.size() * RK4_STEPS);
}

void odeintLockstep(benchmark::State& state, const std::vector<GeodesicState>& starts) {
    std::vector<std::array<OdeState, STATES>> trajectories(starts.size());
    OdeStepper stepper;
    const double h = RK4_T1 / static_cast<double>(RK4_STEPS);
    for (auto _ : state) {
        for (std::size_t j = 0; j < starts.size(); ++j) trajectories[j][0] = toOde(starts[j]);
        double t = 0.0;
        for (std::size_t i = 1; i < STATES; ++i) {
            for (auto& trajectory : trajectories) stepper.do_step(OdeFreeGeodesic{}, trajectory[i - 1], t, trajectory[i], h);
            t = t + h;
        }
        benchmark::ClobberMemory();
    }
    state.counters["ops"] = static_cast<double>(starts.size() * RK4_STEPS);
}

}  // namespace

void registerRk4Benchmarks(const Pool& pool) {
    static const std::vector<GeodesicState> one(pool.starts.begin(), pool.starts.begin() + 1);
    static const std::vector<GeodesicState> several(pool.starts.begin(), pool.starts.begin() + TRAJECTORIES);
    const auto add = [](const char* name, void (*run)(benchmark::State&, const std::vector<GeodesicState>&),
                        const std::vector<GeodesicState>& starts) {
        benchmark::RegisterBenchmark(name, run, starts)->Unit(benchmark::kNanosecond);
    };
    add("rk4Integrate/1 trajectory/ours", oursIntegrate, one);
    add("rk4Integrate/1 trajectory/Odeint", odeintIntegrate, one);
    add("rk4Integrate/4 trajectories/ours", oursIntegrate, several);
    add("rk4Integrate/4 trajectories/Odeint", odeintIntegrate, several);
    add("rk4Step/4 in lockstep/ours", oursLockstep, several);
    add("rk4Step/4 in lockstep/Odeint", odeintLockstep, several);
}

}  // namespace halvo_bench

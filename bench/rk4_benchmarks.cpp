/*
 * Times fourth-order Runge–Kutta on the free geodesic flow, ours against Odeint, in three modes:
 * one trajectory, four integrated one after another, and four stepped in lockstep. Each timing
 * function converts or allocates its inputs before the timed loop and only calls an out-of-line
 * pass inside it. Each one reports the starts times RK4_STEPS steps as its operations per
 * iteration. registerRk4Benchmarks ties each pass to a name of the form
 * kernel/mode/implementation.
 */
#include "rk4_benchmarks.hpp"

#include <array>
#include <cstddef>
#include <memory_resource>
#include <vector>

#include <benchmark/benchmark.h>

namespace halvo_bench {

using halvo_geodesic::freeGeodesicRhs;
using halvo_geodesic::rk4Integrate;
using halvo_geodesic::rk4Step;

namespace {

// Four trajectories of 101 states take 26 KiB: they stay in the L1 data cache.
constexpr std::size_t TRAJECTORIES = 4;

// Equal to the h that rk4Integrate computes when t0 is 0, so the lockstep passes step by the same
// value.
constexpr double STEP = RK4_T1 / static_cast<double>(RK4_STEPS);

// Room for one trajectory, reused by every call: allocation costs no more than Odeint's
// pre-allocated array does.
struct Arena {
    // Holds exactly the RK4_STATES states that rk4Integrate reserves in its one request, with 64
    // spare bytes.
    alignas(64) std::array<std::byte, RK4_STATES * sizeof(GeodesicState) + 64> buffer;

    // With the null upstream, a request past the buffer fails rather than reaching the heap. The
    // resource cannot be copied, so it is returned as a prvalue and built in place at the caller.
    std::pmr::monotonic_buffer_resource open() {
        return std::pmr::monotonic_buffer_resource(buffer.data(), buffer.size(), std::pmr::null_memory_resource());
    }
};

void timeOursIntegrate(benchmark::State& state, const std::vector<GeodesicState>& starts) {
    // Static, so every call of this function reuses the same aligned bytes.
    static Arena arena;
    for (auto _ : state) {
        for (const GeodesicState& start : starts) {
            // A fresh resource per trajectory starts again at the buffer's first byte. Declared
            // before the trajectory, it is destroyed after the vector that allocated from it.
            std::pmr::monotonic_buffer_resource memory = arena.open();
            const auto trajectory = oursTrajectory(start, memory);
            // Only reached when the buffer cannot hold the trajectory. The benchmark is then
            // marked failed and its loop ends.
            if (!trajectory) {
                state.SkipWithError("rk4Integrate could not allocate its trajectory");
                return;
            }
            // Reading the last state keeps the whole integration from being discarded.
            benchmark::DoNotOptimize(trajectory->back());
        }
    }
    // With four starts, each iteration counts 4 × RK4_STEPS steps.
    state.counters["ops"] = static_cast<double>(starts.size() * RK4_STEPS);
}

void timeOdeintIntegrate(benchmark::State& state, const std::vector<GeodesicState>& starts) {
    std::vector<OdeState> ode_starts;
    // Conversion happens before timing, so only integration is measured.
    for (const GeodesicState& start : starts) ode_starts.push_back(toOde(start));
    OdeStepper stepper;
    // One buffer, overwritten by every start.
    std::vector<OdeState> trajectory(RK4_STATES);
    for (auto _ : state) {
        for (const OdeState& start : ode_starts) {
            odeintTrajectory(stepper, start, trajectory.data());
            benchmark::DoNotOptimize(trajectory.back());
        }
    }
    state.counters["ops"] = static_cast<double>(starts.size() * RK4_STEPS);
}

void timeOursLockstep(benchmark::State& state, const std::vector<GeodesicState>& starts) {
    std::vector<Trajectory<GeodesicState>> trajectories(starts.size());
    for (auto _ : state) {
        oursLockstep(trajectories, starts);
        // Forces the stored trajectories to count as written, since nothing reads them.
        benchmark::ClobberMemory();
    }
    state.counters["ops"] = static_cast<double>(starts.size() * RK4_STEPS);
}

void timeOdeintLockstep(benchmark::State& state, const std::vector<GeodesicState>& starts) {
    std::vector<OdeState> ode_starts;
    for (const GeodesicState& start : starts) ode_starts.push_back(toOde(start));
    std::vector<Trajectory<OdeState>> trajectories(starts.size());
    for (auto _ : state) {
        odeintLockstep(trajectories, ode_starts);
        benchmark::ClobberMemory();
    }
    state.counters["ops"] = static_cast<double>(starts.size() * RK4_STEPS);
}

}  // namespace

// Kept out of line so that the timed function is one real function.
[[gnu::noinline]] std::expected<std::pmr::vector<GeodesicState>, halvo_platform::Error> oursTrajectory(
    const GeodesicState& start, std::pmr::memory_resource& memory) {
    return rk4Integrate(freeGeodesicRhs, 0.0, RK4_T1, start, RK4_STEPS, memory);
}

[[gnu::noinline]] void odeintTrajectory(OdeStepper& stepper, const OdeState& start, OdeState* trajectory) {
    odeIntegrate(stepper, start, 0.0, RK4_T1, RK4_STEPS, trajectory);
}

[[gnu::noinline]] void oursLockstep(std::span<Trajectory<GeodesicState>> trajectories,
                                    std::span<const GeodesicState> starts) {
    // State 0 of each trajectory is its start; the loop below fills states 1 to RK4_STEPS.
    for (std::size_t j = 0; j < starts.size(); ++j) trajectories[j][0] = starts[j];
    double t = 0.0;
    // Step i is taken for every trajectory before step i + 1 for any of them, so independent steps
    // sit side by side. The time is a running sum, as in rk4Integrate.
    for (std::size_t i = 1; i < RK4_STATES; ++i) {
        // Passing freeGeodesicRhs selects rk4Step's path with the flow's body compiled in place.
        for (auto& trajectory : trajectories) trajectory[i] = rk4Step(freeGeodesicRhs, t, trajectory[i - 1], STEP);
        t = t + STEP;
    }
}

[[gnu::noinline]] void odeintLockstep(std::span<Trajectory<OdeState>> trajectories, std::span<const OdeState> starts) {
    OdeStepper stepper;
    for (std::size_t j = 0; j < starts.size(); ++j) trajectories[j][0] = starts[j];
    double t = 0.0;
    for (std::size_t i = 1; i < RK4_STATES; ++i) {
        // Odeint's out-of-place step reads state i − 1 and writes state i.
        for (auto& trajectory : trajectories) stepper.do_step(OdeFreeGeodesic{}, trajectory[i - 1], t, trajectory[i], STEP);
        t = t + STEP;
    }
}

void registerRk4Benchmarks(const Pool& pool) {
    // The pool must hold at least TRAJECTORIES starts.
    static const std::vector<GeodesicState> one(pool.starts.begin(), pool.starts.begin() + 1);
    static const std::vector<GeodesicState> several(pool.starts.begin(), pool.starts.begin() + TRAJECTORIES);
    const auto add = [](const char* name, void (*run)(benchmark::State&, const std::vector<GeodesicState>&),
                        const std::vector<GeodesicState>& starts) {
        benchmark::RegisterBenchmark(name, run, starts)->Unit(benchmark::kNanosecond);
    };
    // Names split at the last slash into the report's kernel/mode group and its implementation.
    add("rk4Integrate/1 trajectory/ours", timeOursIntegrate, one);
    add("rk4Integrate/1 trajectory/Odeint", timeOdeintIntegrate, one);
    add("rk4Integrate/4 trajectories/ours", timeOursIntegrate, several);
    add("rk4Integrate/4 trajectories/Odeint", timeOdeintIntegrate, several);
    add("rk4Step/4 in lockstep/ours", timeOursLockstep, several);
    add("rk4Step/4 in lockstep/Odeint", timeOdeintLockstep, several);
}

}  // namespace halvo_bench

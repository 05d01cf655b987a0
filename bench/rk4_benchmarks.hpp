// Registers the RK4 pairs: ours against Odeint's runge_kutta4_classic on one trajectory, on
// several independent ones integrated one after another, and on several stepped in lockstep.
// The passes below are the timed code; the correctness gate runs the same ones.
#pragma once

#include <array>
#include <cstddef>
#include <expected>
#include <memory_resource>
#include <span>

#include "odeint_peer.hpp"
#include "pool.hpp"

namespace halvo_bench {

inline constexpr std::size_t RK4_STATES = RK4_STEPS + 1;

template <class State>
using Trajectory = std::array<State, RK4_STATES>;

// One trajectory of RK4_STEPS steps over [0, RK4_T1] from `start`: ours through rk4Integrate
// in `memory`, Odeint's into `trajectory`.
std::expected<std::pmr::vector<GeodesicState>, halvo_platform::Error> oursTrajectory(
    const GeodesicState& start, std::pmr::memory_resource& memory);
void odeintTrajectory(OdeStepper& stepper, const OdeState& start, OdeState* trajectory);

// Step i of every trajectory before step i + 1 of any, from starts[j] into trajectories[j].
void oursLockstep(std::span<Trajectory<GeodesicState>> trajectories, std::span<const GeodesicState> starts);
void odeintLockstep(std::span<Trajectory<OdeState>> trajectories, std::span<const OdeState> starts);

// `pool` must outlive the benchmark run.
void registerRk4Benchmarks(const Pool& pool);

}  // namespace halvo_bench

// Classical fourth-order Runge–Kutta integration of the free geodesic flow on S³.
#pragma once

#include <cstdint>
#include <expected>
#include <memory_resource>
#include <vector>

#include "halvo_geodesic/geodesic_state.hpp"
#include "platform/platform.hpp"

namespace halvo_geodesic {

using halvo_platform::Error;

// A right-hand side: the time derivative of a state at a time. A plain function, no context.
using RhsFn = GeodesicState (*)(double, GeodesicState);

// q' = v, v' = −|v|²·q; independent of time.
GeodesicState freeGeodesicRhs(double, GeodesicState state);

// The state one step of size h after y, which holds at time t; calls f four times.
GeodesicState rk4Step(RhsFn f, double t, GeodesicState y, double h);

// n_steps equal steps from t0 towards t1: y0 and the state after every step, n_steps + 1 states
// in one allocation from `allocator`, owned by the caller; OutOfMemory when it cannot be had.
std::expected<std::pmr::vector<GeodesicState>, Error> rk4Integrate(RhsFn f, double t0, double t1, GeodesicState y0,
                                                                   std::uint32_t n_steps,
                                                                   std::pmr::memory_resource& allocator);

}  // namespace halvo_geodesic

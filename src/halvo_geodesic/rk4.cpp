#include "halvo_geodesic/rk4.hpp"

#include <limits>
#include <new>
#include <stdexcept>

namespace halvo_geodesic {

GeodesicState freeGeodesicRhs(double, GeodesicState state) {
    const HomVec4 v = state.vel();
    const double minus_speed_sq = -v.dot(v);
    return GeodesicState::init(state.v, {minus_speed_sq * state.q[0], minus_speed_sq * state.q[1],
                                         minus_speed_sq * state.q[2], minus_speed_sq * state.q[3]});
}

GeodesicState rk4Step(RhsFn f, double t, GeodesicState y, double h) {
    const double half_h = 0.5 * h;
    const GeodesicState k1 = f(t, y);
    const GeodesicState k2 = f(t + half_h, addState(y, scaleState(k1, half_h)));
    const GeodesicState k3 = f(t + half_h, addState(y, scaleState(k2, half_h)));
    const GeodesicState k4 = f(t + h, addState(y, scaleState(k3, h)));
    const GeodesicState combined =
        addState(addState(k1, scaleState(k2, 2.0)), addState(scaleState(k3, 2.0), k4));
    // A true division by 6: a product with a rounded 1/6 can differ in the last bit.
    return addState(y, scaleState(combined, h / 6.0));
}

std::expected<std::pmr::vector<GeodesicState>, Error> rk4Integrate(RhsFn f, double t0, double t1, GeodesicState y0,
                                                                   std::uint32_t n_steps,
                                                                   std::pmr::memory_resource& allocator) {
    // The trajectory's count n_steps + 1 is a 32-bit count, so the largest n_steps has none: it
    // would wrap to an empty trajectory. Refused as an allocation that cannot be had, before
    // any allocation is requested.
    if (n_steps == std::numeric_limits<std::uint32_t>::max()) return halvo_platform::fail(Error::OutOfMemory);
    const std::uint32_t count = n_steps + 1;

    // The whole trajectory in one allocation, before the first step; each step then only writes.
    std::pmr::vector<GeodesicState> trajectory{&allocator};
    try {
        trajectory.reserve(count);
    } catch (const std::bad_alloc&) {
        return halvo_platform::fail(Error::OutOfMemory);
    } catch (const std::length_error&) {
        return halvo_platform::fail(Error::OutOfMemory);
    }

    // With no steps h is ∞ or NaN, and no step uses it.
    const double h = (t1 - t0) / static_cast<double>(n_steps);
    trajectory.push_back(y0);
    // The running time is a sum of steps; t0 + i·h would round differently.
    double t = t0;
    for (std::uint32_t i = 0; i < n_steps; ++i) {
        trajectory.push_back(rk4Step(f, t, trajectory.back(), h));
        t = t + h;
    }
    return trajectory;
}

}  // namespace halvo_geodesic

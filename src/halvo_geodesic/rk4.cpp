#include "halvo_geodesic/rk4.hpp"

#include <limits>
#include <new>
#include <stdexcept>

#include "halvo_geodesic/state_arithmetic.hpp"

namespace halvo_geodesic {
namespace {

using detail::StateLanes;

// q' = v, v' = −|v|²·q. The squares are summed from left to right, x, y, z, w, as HomVec4.dot
// sums them.
StateLanes freeGeodesicDerivative(const StateLanes& s) {
    const detail::F64x2 squares01 = s.v01 * s.v01;
    const detail::F64x2 squares23 = s.v23 * s.v23;
    const double speed_sq = ((squares01[0] + squares01[1]) + squares23[0]) + squares23[1];
    const detail::F64x2 minus_speed_sq{-speed_sq, -speed_sq};
    return {s.v01, s.v23, minus_speed_sq * s.q01, minus_speed_sq * s.q23};
}

// One step; `f` maps a time and a state to its derivative, both as lanes. Always inlined, so
// that the integration loop passes no state through memory.
template <class Rhs>
[[gnu::always_inline]] inline StateLanes stepWith(Rhs f, double t, const StateLanes& y, double h) {
    using detail::scaled;
    using detail::sum;
    const double half_h = 0.5 * h;
    const StateLanes k1 = f(t, y);
    const StateLanes k2 = f(t + half_h, sum(y, scaled(k1, half_h)));
    const StateLanes k3 = f(t + half_h, sum(y, scaled(k2, half_h)));
    const StateLanes k4 = f(t + h, sum(y, scaled(k3, h)));
    const StateLanes combined = sum(sum(k1, scaled(k2, 2.0)), sum(scaled(k3, 2.0), k4));
    // A true division by 6: a product with a rounded 1/6 can differ in the last bit.
    return sum(y, scaled(combined, h / 6.0));
}

// The free flow as a type of its own, so that its body is compiled in place: the stages stay in
// registers.
struct FreeFlow {
    StateLanes operator()(double, const StateLanes& s) const { return freeGeodesicDerivative(s); }
};

// Any other right-hand side, called through its pointer with the state as a value.
struct CalledThrough {
    RhsFn f;
    StateLanes operator()(double t, const StateLanes& s) const { return detail::lanes(f(t, detail::state(s))); }
};

template <class Rhs>
std::expected<std::pmr::vector<GeodesicState>, Error> integrateWith(Rhs f, double t0, double t1, GeodesicState y0,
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
    // The state is carried in registers rather than read back from the trajectory, so that no
    // step waits for the store of the one before.
    StateLanes y = detail::lanes(y0);
    // The running time is a sum of steps; t0 + i·h would round differently.
    double t = t0;
    for (std::uint32_t i = 0; i < n_steps; ++i) {
        y = stepWith(f, t, y, h);
        trajectory.push_back(detail::state(y));
        t = t + h;
    }
    return trajectory;
}

}  // namespace

GeodesicState freeGeodesicRhs(double, GeodesicState state) {
    return detail::state(freeGeodesicDerivative(detail::lanes(state)));
}

// The free flow is the right-hand side given in practice: it takes the path with its body in
// place. Both paths compute the same stages in the same order.
GeodesicState rk4Step(RhsFn f, double t, GeodesicState y, double h) {
    if (f == freeGeodesicRhs) return detail::state(stepWith(FreeFlow{}, t, detail::lanes(y), h));
    return detail::state(stepWith(CalledThrough{f}, t, detail::lanes(y), h));
}

std::expected<std::pmr::vector<GeodesicState>, Error> rk4Integrate(RhsFn f, double t0, double t1, GeodesicState y0,
                                                                   std::uint32_t n_steps,
                                                                   std::pmr::memory_resource& allocator) {
    if (f == freeGeodesicRhs) return integrateWith(FreeFlow{}, t0, t1, y0, n_steps, allocator);
    return integrateWith(CalledThrough{f}, t0, t1, y0, n_steps, allocator);
}

}  // namespace halvo_geodesic

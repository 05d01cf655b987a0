// The component-wise arithmetic on states, on SSE2 lane pairs. Each lane is rounded as a scalar
// f64 would be (no fusion: the build uses -ffp-contract=off), and every component stays in its
// own lane, so each result is the scalar one bit for bit. addState, scaleState and the RK4
// stages share it, and the stages keep their states in registers. The lane pair is the kernel's
// own type, a build detail and no part of its interface.
#pragma once

#include "halvo_geodesic/geodesic_state.hpp"
#include "halvo_kernel/f64x2.hpp"

namespace halvo_geodesic::detail {

using halvo_kernel::detail::F64x2;

// A state as four lane pairs: (q.x, q.y), (q.z, q.w), (v.x, v.y), (v.z, v.w).
struct StateLanes {
    F64x2 q01, q23, v01, v23;
};

inline StateLanes lanes(const GeodesicState& s) {
    return {F64x2{s.q[0], s.q[1]}, F64x2{s.q[2], s.q[3]}, F64x2{s.v[0], s.v[1]}, F64x2{s.v[2], s.v[3]}};
}

inline GeodesicState state(const StateLanes& s) {
    return GeodesicState::init({s.q01[0], s.q01[1], s.q23[0], s.q23[1]}, {s.v01[0], s.v01[1], s.v23[0], s.v23[1]});
}

// Each of the eight components a + b.
inline StateLanes sum(const StateLanes& a, const StateLanes& b) {
    return {a.q01 + b.q01, a.q23 + b.q23, a.v01 + b.v01, a.v23 + b.v23};
}

// Each of the eight components of s times k: the product k·component.
inline StateLanes scaled(const StateLanes& s, double k) {
    const F64x2 kk{k, k};
    return {kk * s.q01, kk * s.q23, kk * s.v01, kk * s.v23};
}

}  // namespace halvo_geodesic::detail

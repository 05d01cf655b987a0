// The phase-space state of a point moving on S³, and the operations on states.
#pragma once

#include <array>

#include "halvo_kernel/halvo_kernel.hpp"

namespace halvo_geodesic {

using halvo_kernel::HomVec4;

// Position q and velocity v, each in x, y, z, w order; no invariant.
struct GeodesicState {
    std::array<double, 4> q, v;

    // The conversions are expanded at every call site, at every optimisation level.
    [[gnu::always_inline]]
    static constexpr GeodesicState init(std::array<double, 4> q, std::array<double, 4> v) {
        return GeodesicState{q, v};
    }
    [[gnu::always_inline]]
    static constexpr GeodesicState fromHomVec4(HomVec4 position, HomVec4 velocity) {
        return GeodesicState{{position.x, position.y, position.z, position.w},
                             {velocity.x, velocity.y, velocity.z, velocity.w}};
    }
    [[gnu::always_inline]] constexpr HomVec4 pos() const { return HomVec4::init(q[0], q[1], q[2], q[3]); }
    [[gnu::always_inline]] constexpr HomVec4 vel() const { return HomVec4::init(v[0], v[1], v[2], v[3]); }
};

// The component-wise sum a + b.
GeodesicState addState(GeodesicState a, GeodesicState b);

// Every component of s times k.
GeodesicState scaleState(GeodesicState s, double k);

// The position scaled to unit length and the velocity's part along the new position removed;
// the state unchanged when |q| is below 1e-15.
GeodesicState renormalizeOnS3(GeodesicState state);

}  // namespace halvo_geodesic

#include "halvo_geodesic/geodesic_state.hpp"

#include "halvo_geodesic/state_arithmetic.hpp"
#include "halvo_geodesic/zero_bound.hpp"

namespace halvo_geodesic {

GeodesicState addState(GeodesicState a, GeodesicState b) {
    return detail::state(detail::sum(detail::lanes(a), detail::lanes(b)));
}

GeodesicState scaleState(GeodesicState s, double k) { return detail::state(detail::scaled(detail::lanes(s), k)); }

GeodesicState renormalizeOnS3(GeodesicState state) {
    const HomVec4 q = state.pos();
    const double n = q.norm();
    if (n < ZERO_BOUND) return state;  // no direction to scale to

    const HomVec4 q_norm = HomVec4::init(q.x / n, q.y / n, q.z / n, q.w / n);
    const HomVec4 v = state.vel();
    // The radial part is taken against the new unit position; the speed is not restored.
    const double vn = v.dot(q_norm);
    const HomVec4 v_tangent = HomVec4::init(v.x - (vn * q_norm.x), v.y - (vn * q_norm.y), v.z - (vn * q_norm.z),
                                            v.w - (vn * q_norm.w));
    return GeodesicState::fromHomVec4(q_norm, v_tangent);
}

}  // namespace halvo_geodesic

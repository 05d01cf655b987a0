#include "halvo_geodesic/geodesic_state.hpp"

namespace halvo_geodesic {

GeodesicState addState(GeodesicState a, GeodesicState b) {
    return GeodesicState::init({a.q[0] + b.q[0], a.q[1] + b.q[1], a.q[2] + b.q[2], a.q[3] + b.q[3]},
                               {a.v[0] + b.v[0], a.v[1] + b.v[1], a.v[2] + b.v[2], a.v[3] + b.v[3]});
}

GeodesicState scaleState(GeodesicState s, double k) {
    return GeodesicState::init({k * s.q[0], k * s.q[1], k * s.q[2], k * s.q[3]},
                               {k * s.v[0], k * s.v[1], k * s.v[2], k * s.v[3]});
}

GeodesicState renormalizeOnS3(GeodesicState state) {
    const HomVec4 q = state.pos();
    const double n = q.norm();
    if (n < 1e-15) return state;  // zero bound: no direction to scale to

    const HomVec4 q_norm = HomVec4::init(q.x / n, q.y / n, q.z / n, q.w / n);
    const HomVec4 v = state.vel();
    // The radial part is taken against the new unit position; the speed is not restored.
    const double vn = v.dot(q_norm);
    const HomVec4 v_tangent = HomVec4::init(v.x - (vn * q_norm.x), v.y - (vn * q_norm.y), v.z - (vn * q_norm.z),
                                            v.w - (vn * q_norm.w));
    return GeodesicState::fromHomVec4(q_norm, v_tangent);
}

}  // namespace halvo_geodesic

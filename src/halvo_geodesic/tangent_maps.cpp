#include "halvo_geodesic/tangent_maps.hpp"

#include <cmath>

#include "halvo_geodesic/great_circle.hpp"
#include "halvo_geodesic/zero_bound.hpp"

namespace halvo_geodesic {

HomVec4 orthogonalVelocity(HomVec4 p) {
    const double aw = std::fabs(p.w);
    const double ax = std::fabs(p.x);
    const double ay = std::fabs(p.y);
    const double az = std::fabs(p.z);

    // u = e_k − p_k·p for the chosen axis k. The smallest component is at most half of |p|,
    // so |u|² ≥ 3/4 and normalising never takes its fallback.
    if (aw <= ax && aw <= ay && aw <= az) {
        const double m = -p.w;
        return HomVec4::init(m * p.x, m * p.y, m * p.z, 1.0 - (p.w * p.w)).normalize();
    }
    if (ax <= ay && ax <= az) {
        const double m = -p.x;
        return HomVec4::init(1.0 - (p.x * p.x), m * p.y, m * p.z, m * p.w).normalize();
    }
    if (ay <= az) {
        const double m = -p.y;
        return HomVec4::init(m * p.x, 1.0 - (p.y * p.y), m * p.z, m * p.w).normalize();
    }
    const double m = -p.z;
    return HomVec4::init(m * p.x, m * p.y, 1.0 - (p.z * p.z), m * p.w).normalize();
}

HomVec4 parallelTransport(HomVec4 p, HomVec4 v, HomVec4 w, double t) {
    const double ct = std::cos(t);
    const double st = std::sin(t);
    const double wp = w.dot(p);
    const double wv = w.dot(v);
    // The part of w in the plane of p and v turns with it; the rest is left as it is.
    const double along_p = (wp * ct) - (wv * st);
    const double along_v = (wp * st) + (wv * ct);
    return HomVec4::init(((along_p * p.x) + (along_v * v.x)) + ((w.x - (wp * p.x)) - (wv * v.x)),
                         ((along_p * p.y) + (along_v * v.y)) + ((w.y - (wp * p.y)) - (wv * v.y)),
                         ((along_p * p.z) + (along_v * v.z)) + ((w.z - (wp * p.z)) - (wv * v.z)),
                         ((along_p * p.w) + (along_v * v.w)) + ((w.w - (wp * p.w)) - (wv * v.w)));
}

HomVec4 expMap(HomVec4 p, HomVec4 v) { return geodesicScaled(p, v, 1.0); }

HomVec4 logMap(HomVec4 p, HomVec4 q) {
    const double d = halvo_kernel::fsDistance(p, q);
    if (d < ZERO_BOUND) return HomVec4::zero();  // q is p's own point

    const double cos_d = std::cos(d);
    const double sin_d = std::sin(d);
    if (std::fabs(sin_d) < ZERO_BOUND) return HomVec4::zero();  // too small to divide by

    const double scale = d / sin_d;
    // q and −q name the same point, and d is the acute angle to it: the tangent vector must
    // point to the representative in p's hemisphere, or it is neither tangent nor of length d.
    const HomVec4 target = p.dot(q) < 0.0 ? HomVec4::init(-q.x, -q.y, -q.z, -q.w) : q;
    return HomVec4::init(scale * (target.x - (cos_d * p.x)), scale * (target.y - (cos_d * p.y)),
                         scale * (target.z - (cos_d * p.z)), scale * (target.w - (cos_d * p.w)));
}

}  // namespace halvo_geodesic

#include "halvo_geodesic/great_circle.hpp"

#include <cmath>
#include <numbers>

#include "halvo_geodesic/zero_bound.hpp"

namespace halvo_geodesic {

HomVec4 geodesicExact(HomVec4 p, HomVec4 v, double t) {
    const double ct = std::cos(t);
    const double st = std::sin(t);
    return HomVec4::init((ct * p.x) + (st * v.x), (ct * p.y) + (st * v.y), (ct * p.z) + (st * v.z),
                         (ct * p.w) + (st * v.w));
}

HomVec4 geodesicScaled(HomVec4 p, HomVec4 v, double t) {
    const double speed = v.norm();
    if (speed < ZERO_BOUND) return p;  // no motion; t is not used

    const double angle = speed * t;
    const double ct = std::cos(angle);
    const double sn = std::sin(angle);
    // Multiplying by the reciprocal keeps a unit speed bit for bit equal to geodesicExact.
    const double inv_speed = 1.0 / speed;
    return HomVec4::init((ct * p.x) + ((sn * v.x) * inv_speed), (ct * p.y) + ((sn * v.y) * inv_speed),
                         (ct * p.z) + ((sn * v.z) * inv_speed), (ct * p.w) + ((sn * v.w) * inv_speed));
}

double fsDistanceAlongGeodesic(double t) {
    // γ(t + π) = −γ(t) names the same point, so the distance has period π and is even in t.
    // The remainder is by the double nearest π, not by π itself: for a very large |t| the result
    // drifts away from the true distance.
    const double reduced = std::fmod(std::fabs(t), std::numbers::pi);
    if ((std::numbers::pi - reduced) < reduced) return std::numbers::pi - reduced;
    return reduced;
}

}  // namespace halvo_geodesic

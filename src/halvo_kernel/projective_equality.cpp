#include <cmath>

#include "halvo_kernel/homvec4.hpp"

namespace halvo_kernel {

bool HomVec4::isSamePoint(HomVec4 b, double tol) const {
    const double n1 = norm();
    const double n2 = b.norm();
    // The tolerance doubles as the minimum length: a shorter vector names no point.
    if (n1 < tol) return false;
    if (n2 < tol) return false;
    // |cos θ|: blind to the sign of the scalar, so v and −v are one point.
    const double d = std::fabs(dot(b)) / (n1 * n2);
    return d > (1.0 - tol);
}

bool HomVec4::isAntipodalTo(HomVec4 b, double tol) const {
    const HomVec4 negated = init(-b.x, -b.y, -b.z, -b.w);
    return isSamePoint(negated, tol);
}

AffineCard HomVec4::pickBestCard() const {
    const double aw = std::fabs(w);
    const double ax = std::fabs(x);
    const double ay = std::fabs(y);
    const double az = std::fabs(z);
    // Ties go to the earlier chart in the order w, x, y, z; a NaN loses every comparison.
    if (aw >= ax && aw >= ay && aw >= az) return AffineCard::UW;
    if (ax >= ay && ax >= az) return AffineCard::UX;
    if (ay >= az) return AffineCard::UY;
    return AffineCard::UZ;
}

}  // namespace halvo_kernel

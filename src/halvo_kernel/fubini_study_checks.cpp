/*
 * Checks fsDistance on four pairs with known angles (equal, orthogonal, opposite and 45° apart),
 * then checks that sFromW undoes wFromDistance for 1 km on the world sphere.
 */
#include "halvo_kernel/fubini_study.hpp"
#include "platform/platform.hpp"

namespace halvo_kernel {

HALVO_CHECK_CASE(caseFubiniStudyKnownValues, "halvo_kernel.test.Fubini-Study distance: known values") {
    const HomVec4 a = HomVec4::init(1, 0, 0, 0);
    const HomVec4 b = HomVec4::init(1, 0, 0, 0);
    HALVO_TRY(halvo_platform::expectApproxEqAbs(fsDistance(a, b), 0.0, 1e-10));

    const HomVec4 c = HomVec4::init(1, 0, 0, 0);
    const HomVec4 d = HomVec4::init(0, 1, 0, 0);
    // c and d are orthogonal, so the angle between their lines is π/2, the top of fsDistance's
    // range.
    HALVO_TRY(halvo_platform::expectApproxEqAbs(fsDistance(c, d), 1.5707963267948966, 1e-10));

    // Antipodal representatives of one point.
    const HomVec4 e = HomVec4::init(1, 0, 0, 1).normalize();
    const HomVec4 f = HomVec4::init(-1, 0, 0, -1).normalize();
    // The distance is between lines, so v and −v give 0; the tolerance is W_EPS rather than 1e-10.
    HALVO_TRY(halvo_platform::expectApproxEqAbs(fsDistance(e, f), 0.0, W_EPS));

    const HomVec4 g = HomVec4::init(1, 0, 0, 0).normalize();
    const HomVec4 h = HomVec4::init(1, 0, 0, 1).normalize();
    // |g·h| = 1/√2 for unit g and h, so the angle is π/4.
    HALVO_TRY(halvo_platform::expectApproxEqAbs(fsDistance(g, h), 0.7853981633974483, 1e-10));
    return {};
}

HALVO_CHECK_CASE(caseWorldSphereRoundTrip, "halvo_kernel.test.w_from_distance / s_from_W round-trip") {
    const double s = 1000.0;
    // The conversions take metres: R = 5 838 400 m.
    const double R = R_ZALORN_KM * 1000.0;
    // s/(2R) is about 8.6e-5 rad, so W lies just below 1.
    const double W = wFromDistance(s, R);
    const double s_back = sFromW(W, R);
    // The reference distance comes first here.
    HALVO_TRY(halvo_platform::expectApproxEqAbs(s, s_back, 0.01));
    return {};
}

}  // namespace halvo_kernel

/*
 * Check cases for geodesicExact and fsDistanceAlongGeodesic. Each case evaluates the function at a
 * fixed t, with a unit p and a unit v orthogonal to it, and compares the result with its known
 * value within 1e-10. The case table in check_cases.cpp fixes their run order.
 */
#include <numbers>

#include "halvo_geodesic/great_circle.hpp"
#include "platform/platform.hpp"

namespace halvo_geodesic {

HALVO_CHECK_CASE(caseExactSolutionStaysOnS3, "halvo_geodesic.test.Geodesic: exact solution stays on S³") {
    const HomVec4 p = HomVec4::init(1.0, 0.0, 0.0, 0.0);
    const HomVec4 v = HomVec4::init(0.0, 1.0, 0.0, 0.0);
    // The literal is π/4; since p and v are orthogonal unit vectors, |γ(t)|² = cos²t + sin²t = 1.
    const HomVec4 g = geodesicExact(p, v, 0.7853981633974483);
    HALVO_TRY(halvo_platform::expectApproxEqAbs(g.norm(), 1.0, 1e-10));
    return {};
}

HALVO_CHECK_CASE(caseGammaAtZeroIsP, "halvo_geodesic.test.Geodesic: γ(0) = p") {
    // 0.6² + 0.8² = 1, so p is a unit vector. At t = 0, cos is 1 and sin is 0, so γ(0) is p.
    const HomVec4 p = HomVec4::init(0.6, 0.0, 0.0, 0.8);
    const HomVec4 v = HomVec4::init(0.0, 1.0, 0.0, 0.0);
    const HomVec4 g = geodesicExact(p, v, 0.0);
    HALVO_TRY(halvo_platform::expectApproxEqAbs(g.x, p.x, 1e-10));
    HALVO_TRY(halvo_platform::expectApproxEqAbs(g.y, p.y, 1e-10));
    HALVO_TRY(halvo_platform::expectApproxEqAbs(g.z, p.z, 1e-10));
    HALVO_TRY(halvo_platform::expectApproxEqAbs(g.w, p.w, 1e-10));
    return {};
}

HALVO_CHECK_CASE(caseGammaAtHalfPiIsV, "halvo_geodesic.test.Geodesic: γ(π/2) = v when p ⟂ v") {
    const HomVec4 p = HomVec4::init(1.0, 0.0, 0.0, 0.0);
    const HomVec4 v = HomVec4::init(0.0, 1.0, 0.0, 0.0);
    // The literal is π/2. Its cosine in doubles is about 6e-17, not zero, so the x check needs the
    // tolerance.
    const HomVec4 g = geodesicExact(p, v, 1.5707963267948966);
    HALVO_TRY(halvo_platform::expectApproxEqAbs(g.x, 0.0, 1e-10));
    HALVO_TRY(halvo_platform::expectApproxEqAbs(g.y, 1.0, 1e-10));
    return {};
}

HALVO_CHECK_CASE(caseGammaAtPiIsAntipodal, "halvo_geodesic.test.Geodesic: γ(π) = −p (antipodal point)") {
    const HomVec4 p = HomVec4::init(1.0, 0.0, 0.0, 0.0);
    const HomVec4 v = HomVec4::init(0.0, 1.0, 0.0, 0.0);
    // The sine of the double nearest π is about 1.2e-16, so y is near zero, not exactly zero.
    const HomVec4 g = geodesicExact(p, v, std::numbers::pi);
    HALVO_TRY(halvo_platform::expectApproxEqAbs(g.x, -1.0, 1e-10));
    HALVO_TRY(halvo_platform::expectApproxEqAbs(g.y, 0.0, 1e-10));
    return {};
}

HALVO_CHECK_CASE(caseFsDistanceAlongGeodesicValues, "halvo_geodesic.test.Geodesic: FS distance along geodesic") {
    HALVO_TRY(halvo_platform::expectApproxEqAbs(fsDistanceAlongGeodesic(0.0), 0.0, 1e-10));
    HALVO_TRY(halvo_platform::expectApproxEqAbs(fsDistanceAlongGeodesic(0.7853981633974483), 0.7853981633974483, 1e-10));
    // At π/2, π − reduced equals reduced rather than being smaller, so reduced itself is returned.
    HALVO_TRY(halvo_platform::expectApproxEqAbs(fsDistanceAlongGeodesic(1.5707963267948966), 1.5707963267948966, 1e-10));
    // 3π/4 reduces to π − 3π/4 = π/4, the smaller of the two.
    HALVO_TRY(halvo_platform::expectApproxEqAbs(fsDistanceAlongGeodesic(2.356194490192345), 0.7853981633974483, 1e-10));
    return {};
}

}  // namespace halvo_geodesic

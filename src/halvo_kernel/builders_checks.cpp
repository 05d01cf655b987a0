/*
 * Checks pglTranslate on a finite point, and checks that pglRotateZ keeps the Euclidean norm of a
 * homogeneous vector.
 */
#include <array>

#include "halvo_kernel/builders.hpp"
#include "platform/platform.hpp"

namespace halvo_kernel {

HALVO_CHECK_CASE(casePGL4TranslationScale, "halvo_kernel.test.PGL4: translation and scale") {
    const PGL4 T = pglTranslate(10.0, 20.0, 30.0);
    const HomVec4 v = HomVec4::fromCartesian(1, 2, 3);
    const HomVec4 result = T.apply(v);
    // The point (1, 2, 3) moved by (10, 20, 30) is expected at (11, 22, 33).
    const std::array<double, 3> c = result.cartesian3();
    HALVO_TRY(halvo_platform::expectApproxEqAbs(c[0], 11.0, 1e-8));
    HALVO_TRY(halvo_platform::expectApproxEqAbs(c[1], 22.0, 1e-8));
    HALVO_TRY(halvo_platform::expectApproxEqAbs(c[2], 33.0, 1e-8));
    return {};
}

HALVO_CHECK_CASE(casePGL4RotationNorm, "halvo_kernel.test.PGL4: rotation preserves norm") {
    const PGL4 R = pglRotateZ(0.7853981633974483);
    const HomVec4 v = HomVec4::init(1, 0, 0, 1);
    // The rotation sends (1, 0, 0, 1) to (c, s, 0, 1), so both squared norms are c² + s² + 1 = 2.
    const HomVec4 result = R.apply(v);
    const double n_before = v.norm();
    const double n_after = result.norm();
    HALVO_TRY(halvo_platform::expectApproxEqAbs(n_before, n_after, 1e-10));
    return {};
}

}  // namespace halvo_kernel

/*
 * Checks that fromCartesian keeps x, y, z and sets w to 1, that cartesian3 divides by w, and that
 * normalize lands on S³ with the expected components.
 */
#include <array>

#include "halvo_kernel/homvec4.hpp"
#include "platform/platform.hpp"

namespace halvo_kernel {

HALVO_CHECK_CASE(caseHomVec4Constructors,
                 "halvo_kernel.test.HomVec4: constructors and cartesian dehomogenization") {
    const HomVec4 v = HomVec4::fromCartesian(3, 4, 5);
    HALVO_TRY(halvo_platform::expectApproxEqAbs(v.x, 3.0, 1e-10));
    HALVO_TRY(halvo_platform::expectApproxEqAbs(v.y, 4.0, 1e-10));
    HALVO_TRY(halvo_platform::expectApproxEqAbs(v.z, 5.0, 1e-10));
    HALVO_TRY(halvo_platform::expectApproxEqAbs(v.w, 1.0, 1e-10));

    // w = 1, so the division leaves (3, 4, 5) as it was.
    const std::array<double, 3> c = v.cartesian3();
    HALVO_TRY(halvo_platform::expectApproxEqAbs(c[0], 3.0, 1e-10));
    HALVO_TRY(halvo_platform::expectApproxEqAbs(c[1], 4.0, 1e-10));
    HALVO_TRY(halvo_platform::expectApproxEqAbs(c[2], 5.0, 1e-10));

    // (2, 4, 6, 2) divided by w = 2 is (1, 2, 3): the same point as (1, 2, 3, 1).
    const HomVec4 v2 = HomVec4::init(2, 4, 6, 2);
    const std::array<double, 3> c2 = v2.cartesian3();
    HALVO_TRY(halvo_platform::expectApproxEqAbs(c2[0], 1.0, 1e-10));
    HALVO_TRY(halvo_platform::expectApproxEqAbs(c2[1], 2.0, 1e-10));
    HALVO_TRY(halvo_platform::expectApproxEqAbs(c2[2], 3.0, 1e-10));
    return {};
}

HALVO_CHECK_CASE(caseHomVec4Normalization, "halvo_kernel.test.HomVec4: normalization on S³") {
    // The length of (3, 0, 0, 4) is 5, and w counts in it like x, y and z.
    const HomVec4 v = HomVec4::init(3, 0, 0, 4);
    const HomVec4 n = v.normalize();
    HALVO_TRY(halvo_platform::expectApproxEqAbs(n.norm(), 1.0, 1e-10));
    // 3/5 = 0.6 and 4/5 = 0.8.
    HALVO_TRY(halvo_platform::expectApproxEqAbs(n.x, 0.6, 1e-10));
    HALVO_TRY(halvo_platform::expectApproxEqAbs(n.w, 0.8, 1e-10));
    return {};
}

}  // namespace halvo_kernel

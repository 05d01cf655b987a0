/*
 * Checks that the identity transform returns (3, 4, 5, 1) unchanged, component by component, with
 * w left at 1, since apply does not divide by it.
 */
#include "halvo_kernel/pgl4.hpp"
#include "platform/platform.hpp"

namespace halvo_kernel {

HALVO_CHECK_CASE(casePGL4IdentityAction, "halvo_kernel.test.PGL4: identity action") {
    const PGL4 I = PGL4::identity();
    const HomVec4 v = HomVec4::init(3, 4, 5, 1);
    const HomVec4 result = I.apply(v);
    HALVO_TRY(halvo_platform::expectApproxEqAbs(result.x, 3.0, 1e-10));
    HALVO_TRY(halvo_platform::expectApproxEqAbs(result.y, 4.0, 1e-10));
    HALVO_TRY(halvo_platform::expectApproxEqAbs(result.z, 5.0, 1e-10));
    // apply does not divide by w, so w = 1 must come back as it went in.
    HALVO_TRY(halvo_platform::expectApproxEqAbs(result.w, 1.0, 1e-10));
    return {};
}

}  // namespace halvo_kernel

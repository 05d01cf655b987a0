/*
 * Checks cordicInvSqrt against exact values of 1/√x at x = 4, 1 and 9, to an absolute 1e-10.
 */
#include "halvo_kernel/inv_sqrt.hpp"
#include "platform/platform.hpp"

namespace halvo_kernel {

HALVO_CHECK_CASE(caseCordicInvSqrt, "halvo_kernel.test.CORDIC inverse sqrt") {
    HALVO_TRY(halvo_platform::expectApproxEqAbs(cordicInvSqrt(4.0), 0.5, 1e-10));
    HALVO_TRY(halvo_platform::expectApproxEqAbs(cordicInvSqrt(1.0), 1.0, 1e-10));
    // 1/√9 = 1/3, written to double precision.
    HALVO_TRY(halvo_platform::expectApproxEqAbs(cordicInvSqrt(9.0), 0.3333333333333333, 1e-10));
    return {};
}

}  // namespace halvo_kernel

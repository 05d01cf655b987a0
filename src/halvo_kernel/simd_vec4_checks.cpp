/*
 * Checks simdDot4 on a unit vector and that simdNormalize3 gives a vector of squared length 1
 * within single-precision tolerance.
 */
#include "halvo_kernel/simd_vec4.hpp"
#include "platform/platform.hpp"

namespace halvo_kernel {

HALVO_CHECK_CASE(caseSimdDotNormalize, "halvo_kernel.test.SIMD: dot4 and normalize") {
    const SimdVec4 a = f32x4(1, 0, 0, 0);
    const SimdVec4 b = f32x4(1, 0, 0, 0);
    // 1·1 plus three zero lanes gives 1.
    HALVO_TRY(halvo_platform::expectApproxEqAbs(simdDot4(a, b), 1.0f, 1e-5f));
    // The length includes the w lane: n is (0.6, 0, 0, 0.8).
    const SimdVec4 c = f32x4(3, 0, 0, 4);
    const SimdVec4 n = simdNormalize3(c);
    // 0.36 + 0.64 = 1, within 1e-5 in single precision.
    HALVO_TRY(halvo_platform::expectApproxEqAbs(simdDot4(n, n), 1.0f, 1e-5f));
    return {};
}

}  // namespace halvo_kernel

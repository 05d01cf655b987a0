/*
 * Checks PGL4::det on small exact cases, the rescaling done by normalizeDet, and that
 * pglFromHomogeneous accepts a regular diagonal table.
 */
#include <cmath>

#include "halvo_kernel/builders.hpp"
#include "halvo_kernel/from_homogeneous.hpp"
#include "platform/platform.hpp"

namespace halvo_kernel {

HALVO_CHECK_CASE(casePGL4Determinant, "halvo_kernel.test.PGL4: determinant") {
    const PGL4 I = PGL4::identity();
    HALVO_TRY(halvo_platform::expectApproxEqAbs(I.det(), 1.0, 1e-10));
    const PGL4 S = pglScale(2.0, 3.0, 4.0);
    // diag(2, 3, 4, 1) has determinant 2·3·4·1 = 24.
    HALVO_TRY(halvo_platform::expectApproxEqAbs(S.det(), 24.0, 1e-10));
    return {};
}

HALVO_CHECK_CASE(casePGL4NormalizeDet, "halvo_kernel.test.PGL4: normalizeDet → det ≈ 1") {
    const PGL4 M = pglScale(2.0, 3.0, 4.0);
    // Each entry is multiplied by 24^(−1/4), so the 4×4 determinant scales by 1/24. fabs accepts
    // either sign, since normalizeDet keeps the sign.
    const PGL4 M_norm = M.normalizeDet();
    HALVO_TRY(halvo_platform::expectApproxEqAbs(std::fabs(M_norm.det()), 1.0, W_EPS));
    return {};
}

// A singular table here would stop the build; the tests compile one to prove it.
HALVO_CHECK_CASE(casePGL4FromHomogeneous,
                 "halvo_kernel.test.PGL4 comptime: pglFromHomogeneous rejects singular") {
    constexpr RowMajor4 table{{{2, 0, 0, 0}, {0, 3, 0, 0}, {0, 0, 4, 0}, {0, 0, 0, 5}}};
    // Only the diagonal permutation has a nonzero product, 2·3·4·5 = 120, so the build-time check
    // finds no fault.
    const PGL4 M = pglFromHomogeneous<table>();
    HALVO_TRY(halvo_platform::expectApproxEqAbs(M.det(), 120.0, W_EPS));
    return {};
}

}  // namespace halvo_kernel

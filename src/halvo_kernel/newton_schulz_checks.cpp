/*
 * Checks that the Newton–Schulz inverse of a scale transform, multiplied back onto it, gives the
 * identity within W_EPS in each of the sixteen entries.
 */
#include <cstddef>

#include "halvo_kernel/builders.hpp"
#include "platform/platform.hpp"

namespace halvo_kernel {

HALVO_CHECK_CASE(casePGL4NewtonSchulz, "halvo_kernel.test.PGL4: Newton-Schulz inverse") {
    const PGL4 M = pglScale(2.0, 3.0, 4.0);
    // Since inverse works on M + δ·I, δ must stay far below W_EPS; 15 caps the number of updates.
    const PGL4 M_inv = M.inverse(1e-10, 15);
    const PGL4 product = M.mul(M_inv);
    for (std::size_t row = 0; row < 4; ++row) {
        for (std::size_t col = 0; col < 4; ++col) {
            const double expected = row == col ? 1.0 : 0.0;
            HALVO_TRY(halvo_platform::expectApproxEqAbs(product.get(row, col), expected, W_EPS));
        }
    }
    return {};
}

}  // namespace halvo_kernel

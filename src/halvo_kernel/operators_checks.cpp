/*
 * Checks three properties of the operators: the resonance of a matrix holding 1..16 is
 * antisymmetric, the projector built from an orthogonal Jc is idempotent within 1e-4, and the
 * deformed product with ε = 0 equals the plain product.
 */
#include <cstddef>

#include "halvo_kernel/builders.hpp"
#include "halvo_kernel/operators.hpp"
#include "platform/platform.hpp"

namespace halvo_kernel {

HALVO_CHECK_CASE(caseResonanceAntisymmetric, "halvo_kernel.test.Resonance J = A − Aᵀ is antisymmetric") {
    // The values are stored column by column, so column 0 is (1, 2, 3, 4).
    const PGL4 A = PGL4::init({1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0,
                               9.0, 10.0, 11.0, 12.0, 13.0, 14.0, 15.0, 16.0});
    const PGL4 J = computeResonance(A);
    const PGL4 Jt = J.transpose();
    for (std::size_t row = 0; row < 4; ++row) {
        for (std::size_t col = 0; col < 4; ++col) {
            // Jᵀ = −J, checked entry by entry.
            HALVO_TRY(halvo_platform::expectApproxEqAbs(Jt.get(row, col), -J.get(row, col), 1e-10));
        }
    }
    return {};
}

HALVO_CHECK_CASE(caseProjectorIdempotent, "halvo_kernel.test.Projector Π_Λ is idempotent: Π² = Π") {
    // Orthogonal, with rows (0, −1, 0, 0), (1, 0, 0, 0), (0, 0, 0, −1), (0, 0, 1, 0).
    const PGL4 Jc = PGL4::init({0.0, 1.0, 0.0, 0.0, -1.0, 0.0, 0.0, 0.0,
                                0.0, 0.0, 0.0, 1.0, 0.0, 0.0, -1.0, 0.0});
    const PGL4 Pi = computeProjector(Jc, 1e-8);
    const PGL4 Pi2 = Pi.mul(Pi);
    for (std::size_t k = 0; k < 16; ++k) {
        HALVO_TRY(halvo_platform::expectApproxEqAbs(Pi2.data[k], Pi.data[k], 1e-4));
    }
    return {};
}

HALVO_CHECK_CASE(caseDeformedProductAtZero,
                 "halvo_kernel.test.Deformed tensor product: ε=0 is standard mul") {
    const PGL4 A = pglScale(2.0, 1.0, 1.0);
    const PGL4 B = pglTranslate(3.0, 0.0, 0.0);
    const PGL4 standard = A.mul(B);
    // ε = 0 drops the entrywise term.
    const PGL4 deformed = deformedTensorProduct(A, B, 0.0);
    for (std::size_t k = 0; k < 16; ++k) {
        HALVO_TRY(halvo_platform::expectApproxEqAbs(standard.data[k], deformed.data[k], 1e-10));
    }
    return {};
}

}  // namespace halvo_kernel

/*
 * Builds three operators from 4×4 transforms: the resonance A − Aᵀ, entry by entry; the
 * regularised projector I − jcᵀ·N·jc, with N from the Newton–Schulz inverse; and the product x·y
 * plus ε times the entrywise product.
 */
#include "halvo_kernel/operators.hpp"

#include <cstddef>

namespace halvo_kernel {

PGL4 computeResonance(PGL4 a) {
    const PGL4 at = a.transpose();
    PGL4 result{};
    // a and its transpose share the column-major layout, so subtracting entry k from entry k gives
    // J(row, col) = a(row, col) − a(col, row); each diagonal entry is x − x, which is +0.0 for
    // finite x.
    for (std::size_t k = 0; k < 16; ++k) result.data[k] = a.data[k] - at.data[k];
    return result;
}

PGL4 computeProjector(PGL4 jc, double delta) {
    const PGL4 I4 = PGL4::identity();
    const PGL4 jct = jc.transpose();
    PGL4 jjt = jc.mul(jct);
    // The first δ on the diagonal; inverse adds the second.
    for (std::size_t d = 0; d < 4; ++d) jjt.set(d, d, jjt.get(d, d) + delta);
    // The inverse adds delta to the diagonal once more: it inverts jc·jcᵀ + 2δI.
    const PGL4 jjt_inv = jjt.inverse(delta, 8);
    const PGL4 middle = jct.mul(jjt_inv);
    // jcᵀ·N first, then ·jc: mul applies its right operand first.
    const PGL4 projector_part = middle.mul(jc);
    PGL4 pi_lambda{};
    for (std::size_t k = 0; k < 16; ++k) pi_lambda.data[k] = I4.data[k] - projector_part.data[k];
    return pi_lambda;
}

PGL4 deformedTensorProduct(PGL4 x, PGL4 y, double epsilon) {
    const PGL4 linear = x.mul(y);
    PGL4 result{};
    for (std::size_t k = 0; k < 16; ++k) {
        // With ε = 0 and finite entries the added term is ±0, so the entry equals x·y.
        result.data[k] = linear.data[k] + ((epsilon * x.data[k]) * y.data[k]);
    }
    return result;
}

}  // namespace halvo_kernel

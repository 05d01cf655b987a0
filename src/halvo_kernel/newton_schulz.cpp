#include <cmath>
#include <cstdint>

#include "halvo_kernel/f64x2.hpp"
#include "halvo_kernel/matrix_product.hpp"
#include "halvo_kernel/pgl4.hpp"

namespace halvo_kernel {
namespace {

// The largest |a[k] − b[k]| over the sixteen entries, NaN terms passed over; 0.0 when every term
// is NaN, so never NaN. The maximum of a set does not depend on the order it is taken in, so the
// two lanes each take the maximum of their half before the two are compared.
double largestDeviation(const PGL4& a, const PGL4& b) {
    using detail::F64x2;
    using U64x2 = std::uint64_t __attribute__((vector_size(16)));
    const U64x2 magnitude_bits = {0x7fff'ffff'ffff'ffff, 0x7fff'ffff'ffff'ffff};
    F64x2 largest = detail::splat(0.0);
    for (std::size_t k = 0; k < 16; k += 2) {
        const F64x2 difference = detail::loadPair(&a.data[k]) - detail::loadPair(&b.data[k]);
        const F64x2 term = reinterpret_cast<F64x2>(reinterpret_cast<U64x2>(difference) & magnitude_bits);
        // A NaN term fails the comparison and leaves the maximum as it was.
        largest = term > largest ? term : largest;
    }
    return largest[1] > largest[0] ? largest[1] : largest[0];
}

}  // namespace

PGL4 PGL4::inverse(double delta, std::uint32_t max_iter) const {
    const PGL4 I4 = PGL4::identity();

    PGL4 m_reg = *this;
    for (std::size_t d = 0; d < 4; ++d) m_reg.set(d, d, m_reg.get(d, d) + delta);

    const PGL4 mt = m_reg.transpose();
    double norm_sq = 0.0;
    for (const double entry : m_reg.data) norm_sq = norm_sq + (entry * entry);

    // mᵀ/‖m‖²_F puts every eigenvalue of I − m·x in [0, 1) for a regular m, so the iteration
    // converges; a zero singular value stays at 1 and never lets it. A true division per entry:
    // a zero norm_sq gives NaNs, whose residual terms are passed over and end the loop at once.
    PGL4 x;  // every entry written below
    for (std::size_t k = 0; k < 16; k += 2) {
        detail::storePair(&x.data[k], detail::loadPair(&mt.data[k]) / detail::splat(norm_sq));
    }

    if (max_iter == 0) return x;  // no update: the start value

    // The residual product of one update, m_reg·x with the new x, is the mx the next update
    // starts from: the same product of the same operands, so it is formed once.
    PGL4 mx = detail::product(m_reg, x);
    std::uint32_t i = 0;
    while (i < max_iter) {
        PGL4 two_i_minus_mx;  // every entry written below
        for (std::size_t k = 0; k < 16; ++k) two_i_minus_mx.data[k] = (2.0 * I4.data[k]) - mx.data[k];
        x = detail::product(x, two_i_minus_mx);

        const PGL4 residual_check = detail::product(m_reg, x);
        const double residual = largestDeviation(residual_check, I4);
        if (residual < 1e-12) break;
        i = i + 1;
        mx = residual_check;
    }
    return x;
}

}  // namespace halvo_kernel

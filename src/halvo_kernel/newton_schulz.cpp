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

    double norm_sq = 0.0;
    for (const double entry : m_reg.data) norm_sq = norm_sq + (entry * entry);

    // The iteration runs on transposes, xt = xᵀ: the update x·(2I − m·x) is (2I − m·x)ᵀ·xt, and
    // the residual product m·x is (xt·mᵀ)ᵀ. Each entry of either is the same four products,
    // summed in the same order, as in the untransposed product (a product of two numbers rounds
    // alike either way round), and the identity is its own transpose. In that form m, the matrix
    // every update multiplies by, stands on the right, so its sixteen entries are spread over
    // both lanes once per call instead of once per update.
    const detail::Splats mt_splats = detail::splats(m_reg.transpose());

    // mᵀ/‖m‖²_F puts every eigenvalue of I − m·x in [0, 1) for a regular m, so the iteration
    // converges; a zero singular value stays at 1 and never lets it. A true division per entry:
    // a zero norm_sq gives NaNs, whose residual terms are passed over and end the loop at once.
    // The transpose of the start value mᵀ/‖m‖²_F is m/‖m‖²_F.
    PGL4 xt;  // every entry written below
    for (std::size_t k = 0; k < 16; k += 2) {
        detail::storePair(&xt.data[k], detail::loadPair(&m_reg.data[k]) / detail::splat(norm_sq));
    }

    if (max_iter == 0) return xt.transpose();  // no update: the start value

    // The residual product of one update, m_reg·x with the new x, is the mx the next update
    // starts from: the same product of the same operands, so it is formed once.
    PGL4 mxt = detail::product(xt, mt_splats);
    std::uint32_t i = 0;
    while (i < max_iter) {
        PGL4 two_i_minus_mxt;  // every entry written below
        for (std::size_t k = 0; k < 16; ++k) two_i_minus_mxt.data[k] = (2.0 * I4.data[k]) - mxt.data[k];
        xt = detail::product(two_i_minus_mxt, xt);

        const PGL4 residual_check_t = detail::product(xt, mt_splats);
        const double residual = largestDeviation(residual_check_t, I4);
        if (residual < 1e-12) break;
        i = i + 1;
        mxt = residual_check_t;
    }
    return xt.transpose();
}

}  // namespace halvo_kernel

/*
 * Holds the out-of-line PGL4 members: apply and mul pass to the shared product kernels, transpose
 * swaps the storage indices, and panicOutOfBounds reports a bad get or set index together with the
 * bound 4.
 */
#include "halvo_kernel/pgl4.hpp"

#include <string>

#include "halvo_kernel/matrix_product.hpp"
#include "platform/platform.hpp"

namespace halvo_kernel {

void PGL4::panicOutOfBounds(std::size_t row, std::size_t col) {
    halvo_platform::panic("PGL4 index out of bounds: row " + std::to_string(row) + ", col " +
                          std::to_string(col) + ", bound 4");
}

// m·v, neither normalised nor divided by w.
HomVec4 PGL4::apply(HomVec4 v) const { return detail::product(*this, v); }

PGL4 PGL4::mul(PGL4 b) const { return detail::product(*this, b); }

PGL4 PGL4::transpose() const {
    PGL4 result{};
    for (std::size_t row = 0; row < 4; ++row) {
        // (row, col) of the result is (col, row) of the source; storage is column-major on both
        // sides.
        for (std::size_t col = 0; col < 4; ++col) result.data[(col * 4) + row] = data[(row * 4) + col];
    }
    return result;
}

}  // namespace halvo_kernel

#include "halvo_kernel/pgl4.hpp"

#include <string>

#include "halvo_kernel/f64x2.hpp"
#include "halvo_kernel/matrix_product.hpp"
#include "platform/platform.hpp"

namespace halvo_kernel {

void PGL4::panicOutOfBounds(std::size_t row, std::size_t col) {
    halvo_platform::panic("PGL4 index out of bounds: row " + std::to_string(row) + ", col " +
                          std::to_string(col) + ", bound 4");
}

HomVec4 PGL4::apply(HomVec4 v) const {
    using detail::F64x2;
    const double component[4] = {v.x, v.y, v.z, v.w};
    // Rows 0–1 and rows 2–3 as lane pairs, each lane one row's running sum, added to column by
    // column: the scalar order per row. Starting from +0.0 keeps a zero result +0.0 even when
    // every product is −0.0.
    F64x2 rows01 = detail::splat(+0.0);
    F64x2 rows23 = detail::splat(+0.0);
#pragma GCC unroll 4
    for (std::size_t col = 0; col < 4; ++col) {
        const F64x2 v_col = detail::splat(component[col]);
        rows01 = rows01 + (detail::loadPair(&data[(col * 4) + 0]) * v_col);
        rows23 = rows23 + (detail::loadPair(&data[(col * 4) + 2]) * v_col);
    }
    return HomVec4::init(rows01[0], rows01[1], rows23[0], rows23[1]);
}

PGL4 PGL4::mul(PGL4 b) const { return detail::product(*this, b); }

PGL4 PGL4::transpose() const {
    PGL4 result{};
    for (std::size_t row = 0; row < 4; ++row) {
        for (std::size_t col = 0; col < 4; ++col) result.set(row, col, get(col, row));
    }
    return result;
}

}  // namespace halvo_kernel

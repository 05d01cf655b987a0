// The product kernels behind PGL4.apply and PGL4.mul, inline so that the Newton–Schulz inverse
// multiplies without passing its operands through calls.
#pragma once

#include <cstddef>

#include "halvo_kernel/f64x2.hpp"
#include "halvo_kernel/pgl4.hpp"

namespace halvo_kernel::detail {

// a·b. Each column of the result is two lane pairs, rows 0–1 and rows 2–3, so every lane holds
// the running sum of one entry: it starts at +0.0 and adds a(row, k)·b(k, col) for k = 0, 1, 2,
// 3 in turn, each product rounded before it is added. That is the scalar loop's arithmetic per
// entry, so the result is the same bit for bit, and a zero entry is +0.0 even when all four
// products are −0.0.
inline PGL4 product(const PGL4& a, const PGL4& b) {
    F64x2 rows01[4];  // column k of a, rows 0 and 1
    F64x2 rows23[4];  // column k of a, rows 2 and 3
    // Unrolled, so that the eight pairs of a stay in registers.
#pragma GCC unroll 4
    for (std::size_t k = 0; k < 4; ++k) {
        rows01[k] = loadPair(&a.data[(k * 4) + 0]);
        rows23[k] = loadPair(&a.data[(k * 4) + 2]);
    }
    PGL4 result;
#pragma GCC unroll 4
    for (std::size_t col = 0; col < 4; ++col) {
        // Column col of b, two entries to a pair; each entry is then spread over both lanes.
        const F64x2 b01 = loadPair(&b.data[(col * 4) + 0]);
        const F64x2 b23 = loadPair(&b.data[(col * 4) + 2]);
        const F64x2 b_k[4] = {splat(b01[0]), splat(b01[1]), splat(b23[0]), splat(b23[1])};
        F64x2 sum01 = splat(+0.0);
        F64x2 sum23 = splat(+0.0);
#pragma GCC unroll 4
        for (std::size_t k = 0; k < 4; ++k) {
            sum01 = sum01 + (rows01[k] * b_k[k]);
            sum23 = sum23 + (rows23[k] * b_k[k]);
        }
        storePair(&result.data[(col * 4) + 0], sum01);
        storePair(&result.data[(col * 4) + 2], sum23);
    }
    return result;
}

// m·v. Rows 0–1 and rows 2–3 are lane pairs, each lane one row's running sum, added to column by
// column: the scalar order per row. Starting from +0.0 keeps a zero result +0.0 even when every
// product is −0.0.
inline HomVec4 product(const PGL4& m, HomVec4 v) {
    const double component[4] = {v.x, v.y, v.z, v.w};
    F64x2 rows01 = splat(+0.0);
    F64x2 rows23 = splat(+0.0);
#pragma GCC unroll 4
    for (std::size_t col = 0; col < 4; ++col) {
        const F64x2 v_col = splat(component[col]);
        rows01 = rows01 + (loadPair(&m.data[(col * 4) + 0]) * v_col);
        rows23 = rows23 + (loadPair(&m.data[(col * 4) + 2]) * v_col);
    }
    return HomVec4::init(rows01[0], rows01[1], rows23[0], rows23[1]);
}

}  // namespace halvo_kernel::detail

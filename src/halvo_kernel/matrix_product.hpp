// The product kernels behind PGL4.apply and PGL4.mul, inline so that the Newton–Schulz inverse
// multiplies without passing its operands through calls.
#pragma once

#include <cstddef>

#include "halvo_kernel/f64x2.hpp"
#include "halvo_kernel/pgl4.hpp"

namespace halvo_kernel::detail {

// The columns of a as lane pairs, rows 0–1 and rows 2–3, loaded once for a whole product.
struct ColumnPairs {
    F64x2 rows01[4];  // column k of a, rows 0 and 1
    F64x2 rows23[4];  // column k of a, rows 2 and 3
};

inline ColumnPairs columnPairs(const PGL4& a) {
    ColumnPairs pairs;
    // Unrolled, so that the eight pairs stay in registers.
#pragma GCC unroll 4
    for (std::size_t k = 0; k < 4; ++k) {
        pairs.rows01[k] = loadPair(&a.data[(k * 4) + 0]);
        pairs.rows23[k] = loadPair(&a.data[(k * 4) + 2]);
    }
    return pairs;
}

// Column col of a·b from b(k, col) for k = 0, 1, 2, 3, each spread over both lanes. Every lane
// holds the running sum of one entry: it starts at +0.0 and adds a(row, k)·b(k, col) for k = 0,
// 1, 2, 3 in turn, each product rounded before it is added. That is the scalar loop's arithmetic
// per entry, so the result is the same bit for bit, and a zero entry is +0.0 even when all four
// products are −0.0.
inline void productColumn(const ColumnPairs& a, const F64x2 (&b_k)[4], PGL4& result, std::size_t col) {
    F64x2 sum01 = splat(+0.0);
    F64x2 sum23 = splat(+0.0);
#pragma GCC unroll 4
    for (std::size_t k = 0; k < 4; ++k) {
        sum01 = sum01 + (a.rows01[k] * b_k[k]);
        sum23 = sum23 + (a.rows23[k] * b_k[k]);
    }
    storePair(&result.data[(col * 4) + 0], sum01);
    storePair(&result.data[(col * 4) + 2], sum23);
}

// a·b, column by column.
inline PGL4 product(const PGL4& a, const PGL4& b) {
    const ColumnPairs a_pairs = columnPairs(a);
    PGL4 result;
#pragma GCC unroll 4
    for (std::size_t col = 0; col < 4; ++col) {
        // Column col of b, two entries to a pair; each entry is then spread over both lanes.
        const F64x2 b01 = loadPair(&b.data[(col * 4) + 0]);
        const F64x2 b23 = loadPair(&b.data[(col * 4) + 2]);
        const F64x2 b_k[4] = {splat(b01[0]), splat(b01[1]), splat(b23[0]), splat(b23[1])};
        productColumn(a_pairs, b_k, result, col);
    }
    return result;
}

// The sixteen entries of a right operand, each spread over both lanes, for a matrix that is
// multiplied by many times: b_k[col][k] holds b(k, col) twice.
struct Splats {
    F64x2 b_k[4][4];
};

inline Splats splats(const PGL4& b) {
    Splats result;
    for (std::size_t col = 0; col < 4; ++col) {
        for (std::size_t k = 0; k < 4; ++k) result.b_k[col][k] = splat(b.data[(col * 4) + k]);
    }
    return result;
}

// a·b with b's entries spread beforehand: the same arithmetic as product(a, b).
inline PGL4 product(const PGL4& a, const Splats& b) {
    const ColumnPairs a_pairs = columnPairs(a);
    PGL4 result;
#pragma GCC unroll 4
    for (std::size_t col = 0; col < 4; ++col) productColumn(a_pairs, b.b_k[col], result, col);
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

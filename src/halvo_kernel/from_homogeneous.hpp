// The build-time constructor: a transform from a row-major table fixed at build time, where a
// singular table does not compile.
#pragma once

#include <cstddef>
#include <limits>

#include "halvo_kernel/homvec4.hpp"
#include "halvo_kernel/pgl4.hpp"

namespace halvo_kernel {
namespace detail {

// Laplace expansion by the 2×2 minors of rows 0 and 1 against the complementary minors of rows
// 2 and 3. With `magnitudes`, every entry counts by its absolute value and every sign as +: the
// sum of the magnitudes of the 24 products, rounded along the same paths as the determinant.
// (x − y and x + (−y) round alike, so the signed form gives the plain expansion bit for bit.)
consteval double rowPairExpansion(const RowMajor4& m, bool magnitudes) {
    const double sign = magnitudes ? 1.0 : -1.0;
    const auto entry = [&m, magnitudes](std::size_t r, std::size_t c) {
        return (magnitudes && m[r][c] < 0.0) ? -m[r][c] : m[r][c];
    };
    const auto minor2 = [&entry, sign](std::size_t r, std::size_t c0, std::size_t c1) {
        return (entry(r, c0) * entry(r + 1, c1)) + (sign * (entry(r + 1, c0) * entry(r, c1)));
    };
    return (((((minor2(0, 0, 1) * minor2(2, 2, 3)) + (sign * (minor2(0, 0, 2) * minor2(2, 1, 3)))) +
              (minor2(0, 0, 3) * minor2(2, 1, 2))) +
             (minor2(0, 1, 2) * minor2(2, 0, 3))) +
            (sign * (minor2(0, 1, 3) * minor2(2, 0, 2)))) +
           (minor2(0, 2, 3) * minor2(2, 0, 1));
}

// For tables of small integers, the kind written out in source, every step is exact.
consteval double tableDeterminant(const RowMajor4& m) { return rowPairExpansion(m, false); }

// x·2^k by steps of 2 or ½ for a finite x: exact while the result stays normal. On the way up
// it stops at 2¹⁰⁰⁰ or beyond rather than overflow, which a constant expression may not.
consteval double timesPowerOfTwo(double x, int k) {
    for (; k > 0 && x < 0x1p1000 && x > -0x1p1000; --k) x *= 2.0;
    for (; k < 0 && x != 0.0; ++k) x *= 0.5;
    return x;
}

// e with 2^e ≤ x < 2^(e+1), for a finite x > 0.
consteval int binaryExponent(double x) {
    int e = 0;
    for (; x >= 2.0; ++e) x *= 0.5;
    for (; x < 1.0; --e) x *= 2.0;
    return e;
}

// Regular means: the determinant is shown to be non-zero despite rounding, and its magnitude
// is at least the kernel's zero bound ZERO_BOUND, below which normalizeDet too treats a
// determinant as zero. A table with a NaN or an infinite entry is refused: it has no
// determinant that could be shown to be non-zero.
//
// Rounding alone can leave a residue far above 1e-15 for a table that is singular in exact
// arithmetic (a row four times another, with decimal entries), so the expansion is held to a
// rigorous error bound rather than to 1e-15 alone. First each row is scaled by a power of two
// so that its largest magnitude lies in [1, 2): exact, and nothing can overflow. Each of the 24
// products of the expansion then meets at most 10 roundings (a product and a difference in
// each 2×2 minor, their product, five additions), so the computed determinant differs from the
// exact one of the scaled table by at most γ₁₀·P, γ₁₀ = 10u/(1 − 10u), u = 2⁻⁵³, where P is the
// sum of the products' magnitudes. The same path computes P from below: P ≤ p/(1 − γ₁₀), so
// the error is below 10.01·u·p, and 16·u·p bounds it with room for its own rounding.
// Underflow, in a product or in scaling a row down, moves the result by less than 2⁻¹⁰⁶⁰ (the
// scaled entries are at most 2 in magnitude); 2⁻¹⁰⁰⁰ covers it. A table whose exact
// determinant is 0 therefore never passes. The price: a regular table whose determinant,
// after the scaling, is within 16·u·p of 0 is refused as well; its determinant is lost in
// rounding, so the kernel could not treat it as regular anyway. The exact sign by
// floating-point expansions would avoid that, at the cost of much more code and of care with
// underflow for rows whose entries span more than the double range allows.
consteval bool isRegularTable(const RowMajor4& table) {
    RowMajor4 m = table;
    int exponent = 0;
    for (auto& row : m) {
        double largest = 0.0;
        for (const double entry : row) {
            // NaN or ±∞, told by comparisons alone: no constant expression may compute with them.
            if (!(entry >= -std::numeric_limits<double>::max() && entry <= std::numeric_limits<double>::max())) {
                return false;
            }
            const double magnitude = entry < 0.0 ? -entry : entry;
            if (magnitude > largest) largest = magnitude;
        }
        if (largest == 0.0) return false;
        const int e = binaryExponent(largest);
        exponent += e;
        for (double& entry : row) entry = timesPowerOfTwo(entry, -e);
    }
    const double d = tableDeterminant(m);
    const double magnitude = d < 0.0 ? -d : d;
    const double error_bound = (0x1p-49 * rowPairExpansion(m, true)) + 0x1p-1000;  // 16·u·p + 2⁻¹⁰⁰⁰
    if (!(magnitude > error_bound)) return false;
    return timesPowerOfTwo(magnitude, exponent) >= ZERO_BOUND;
}

}  // namespace detail

template <RowMajor4 table>
constexpr PGL4 pglFromHomogeneous() {
    static_assert(detail::isRegularTable(table),
                  "pglFromHomogeneous: the table is singular (|det| < 1e-15, or too small to tell "
                  "from 0 through rounding); give a table of full rank, for instance one with a "
                  "non-zero diagonal and zeros elsewhere");
    return PGL4::fromRowMajor(table);
}

}  // namespace halvo_kernel

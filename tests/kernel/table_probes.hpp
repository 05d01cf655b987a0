// Tables for the build-time refusal of pglFromHomogeneous. CMakeLists.txt names the refused ones
// in this order, one compile-fail probe each, with the rule that must refuse it. The regular
// ones must compile. Tables in hexadecimal come from tools/reference/determinant_tables.py,
// which works their determinants out with exact rationals.
#pragma once

#include <limits>

#include "halvo_kernel/halvo_kernel.hpp"

namespace halvo_kernel::testing {

inline constexpr RowMajor4 refused_tables[] = {
    // Singular in exact arithmetic, yet the determinant rounded in f64 is far from 0 (about
    // 1e-14 to 1e-12). Row 3 is four times row 0.
    {{{0.3, 1.7, 2.9, 5.3}, {6.1, 0.7, 3.3, 9.1}, {2.2, 8.3, 0.9, 4.7}, {1.2, 6.8, 11.6, 21.2}}},
    // Row 2 is the negation of row 0.
    {{{0.3, 1.7, 2.9, 5.3}, {6.1, 0.7, 3.3, 9.1}, {-0.3, -1.7, -2.9, -5.3}, {1.9, 6.4, 1.3, 7.1}}},
    // Rows 0 and 2 are equal.
    {{{0.3, 1.7, 2.9, 5.3}, {6.1, 0.7, 3.3, 9.1}, {0.3, 1.7, 2.9, 5.3}, {1.9, 6.4, 1.3, 7.1}}},
    // Column 3 is the sum of columns 0 and 2, each sum exact in f64.
    {{{5.4, 11.8, 10.9, 16.3}, {11.1, 6.1, 3.5, 14.6}, {3.5, 7.5, 10.6, 14.1}, {7.9, 7.8, 8.0, 15.9}}},
    // A NaN, and an infinity, in tables otherwise the identity.
    {{{1, 0, 0, 0}, {0, 1, 0, std::numeric_limits<double>::quiet_NaN()}, {0, 0, 1, 0}, {0, 0, 0, 1}}},
    {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {-std::numeric_limits<double>::infinity(), 0, 0, 1}}},
    // 1e-15·(1 − 2⁻⁵²)·(1 + 2⁻⁵²): 1e-15·(1 − 2⁻¹⁰⁴), just below the bound, though every rounding
    // of the product gives 1e-15 itself.
    {{{0x1.203af9ee75616p-50, 0, 0, 0}, {0, 0x1.ffffffffffffep-1, 0, 0}, {0, 0, 0x1.0000000000001p+0, 0}, {0, 0, 0, 1}}},
};

// Above the bound by an eighth of an ulp of 1e-15, though the product of the diagonal, rounded
// along PGL4.det's expansion or pairwise, gives the double below 1e-15.
inline constexpr RowMajor4 just_above_bound{
    {{0x1.203af9ee75615p-50, 0, 0, 0}, {0, 0x1.ffffffffffffbp-1, 0, 0}, {0, 0, 0x1.ffffffffffff5p-1, 0}, {0, 0, 0, 0x1.0000000000009p+0}}};

// Five-digit integer tables whose determinant PGL4.det computes exactly: −30000, 1 and 1.
inline constexpr RowMajor4 five_digit_tables[] = {
    {{{30000, 30000, 30000, 30000}, {30001, 30000, 30000, 30000}, {30000, 30001, 30000, 30000}, {30000, 30000, 30001, 30000}}},
    {{{12344, 12345, 12345, 12346}, {12345, 12345, 12344, 12344}, {12346, 12346, 12345, 12345}, {12346, 12345, 12346, 12344}}},
    {{{99991, 99990, 99991, 99990}, {99990, 99991, 99990, 99990}, {99990, 99989, 99991, 99989}, {99990, 99991, 99991, 99990}}},
};

inline constexpr RowMajor4 regular_tables[] = {
    // The table of the build-time check case, determinant 120.
    {{{2, 0, 0, 0}, {0, 3, 0, 0}, {0, 0, 4, 0}, {0, 0, 0, 5}}},
    // Decimal entries, determinant about 325.
    {{{0.3, 1.7, 2.9, 5.3}, {6.1, 0.7, 3.3, 9.1}, {2.2, 8.3, 0.9, 4.7}, {1.9, 6.4, 1.3, 7.1}}},
    // Determinant 1e-10, from entries fifteen orders of magnitude apart.
    {{{1e-5, 0, 0, 0}, {0, 1e-5, 0, 0}, {0, 0, 1e-5, 0}, {0, 0, 0, 1e5}}},
    // Determinant 1e40.
    {{{1e10, 0, 0, 0}, {0, 1e10, 0, 0}, {0, 0, 1e10, 0}, {0, 0, 0, 1e10}}},
    // Determinant 1e400, beyond f64: its 2×2 minors in f64 overflow to ∞ − ∞.
    {{{1e200, 1e200, 0, 0}, {1e200, 2e200, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}},
    just_above_bound,
    five_digit_tables[0],
    five_digit_tables[1],
    five_digit_tables[2],
};

}  // namespace halvo_kernel::testing

// Tables for the build-time refusal of pglFromHomogeneous. The singular ones are singular in
// exact arithmetic, yet their determinant rounded in f64 is far from 0 (about 1e-14 to 1e-12);
// CMakeLists.txt names them in this order, one compile-fail probe each. The regular ones must
// compile, entries of widely different scale among them.
#pragma once

#include "halvo_kernel/halvo_kernel.hpp"

namespace halvo_kernel::testing {

inline constexpr RowMajor4 singular_tables[] = {
    // Row 3 is four times row 0.
    {{{0.3, 1.7, 2.9, 5.3}, {6.1, 0.7, 3.3, 9.1}, {2.2, 8.3, 0.9, 4.7}, {1.2, 6.8, 11.6, 21.2}}},
    // Row 2 is the negation of row 0.
    {{{0.3, 1.7, 2.9, 5.3}, {6.1, 0.7, 3.3, 9.1}, {-0.3, -1.7, -2.9, -5.3}, {1.9, 6.4, 1.3, 7.1}}},
    // Rows 0 and 2 are equal.
    {{{0.3, 1.7, 2.9, 5.3}, {6.1, 0.7, 3.3, 9.1}, {0.3, 1.7, 2.9, 5.3}, {1.9, 6.4, 1.3, 7.1}}},
    // Column 3 is the sum of columns 0 and 2, each sum exact in f64.
    {{{5.4, 11.8, 10.9, 16.3}, {11.1, 6.1, 3.5, 14.6}, {3.5, 7.5, 10.6, 14.1}, {7.9, 7.8, 8.0, 15.9}}},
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
    // Determinant 1e400, beyond f64: unscaled, its 2×2 minors overflow to ∞ − ∞.
    {{{1e200, 1e200, 0, 0}, {1e200, 2e200, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}},
};

}  // namespace halvo_kernel::testing

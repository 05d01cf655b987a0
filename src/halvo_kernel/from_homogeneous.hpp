// The build-time constructor: a transform from a row-major table fixed at build time, where a
// singular table does not compile.
#pragma once

#include <cstddef>

#include "halvo_kernel/pgl4.hpp"

namespace halvo_kernel {
namespace detail {

// Laplace expansion by the 2×2 minors of rows 0 and 1 against the complementary minors of rows
// 2 and 3. For tables of small integers, the kind written out in source, every step is exact.
consteval double tableDeterminant(const RowMajor4& m) {
    const auto minor2 = [&m](std::size_t r, std::size_t c0, std::size_t c1) {
        return (m[r][c0] * m[r + 1][c1]) - (m[r + 1][c0] * m[r][c1]);
    };
    return (((((minor2(0, 0, 1) * minor2(2, 2, 3)) - (minor2(0, 0, 2) * minor2(2, 1, 3))) +
              (minor2(0, 0, 3) * minor2(2, 1, 2))) +
             (minor2(0, 1, 2) * minor2(2, 0, 3))) -
            (minor2(0, 1, 3) * minor2(2, 0, 2))) +
           (minor2(0, 2, 3) * minor2(2, 0, 1));
}

// Singular means |det| below the kernel's zero bound 1e-15, the bound below which
// normalizeDet too treats a determinant as zero. A NaN determinant is refused as well: such a
// table cannot be shown to be regular.
consteval bool isRegularTable(const RowMajor4& m) {
    const double d = tableDeterminant(m);
    return d >= 1e-15 || d <= -1e-15;
}

}  // namespace detail

template <RowMajor4 table>
constexpr PGL4 pglFromHomogeneous() {
    static_assert(detail::isRegularTable(table),
                  "pglFromHomogeneous: the table is singular (|det| < 1e-15); give a table of "
                  "full rank, for instance one with a non-zero diagonal and zeros elsewhere");
    return PGL4::fromRowMajor(table);
}

}  // namespace halvo_kernel

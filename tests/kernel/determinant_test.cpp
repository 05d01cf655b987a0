#include <cmath>
#include <cstddef>
#include <iterator>
#include <limits>
#include <utility>

#include <gtest/gtest.h>

#include "bits.hpp"
#include "seeded_values.hpp"
#include "table_probes.hpp"

namespace halvo_kernel::testing {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

constexpr RowMajor4 diagonal_table{{{2, 0, 0, 0}, {0, 3, 0, 0}, {0, 0, 4, 0}, {0, 0, 0, 5}}};
// Determinant 358, with every cofactor sign and every minor in play.
constexpr RowMajor4 full_table{{{2, -1, 0, 3}, {1, 4, 2, 0}, {0, 5, -3, 1}, {7, 0, 1, 2}}};

TEST(Determinant, ExactForSmallIntegers) {
    struct Row {
        const char* name;
        PGL4 m;
        double expected;
    };
    const Row rows[] = {
        {"identity", PGL4::identity(), 1.0},
        {"diag(2, 3, 4, 1)", pglScale(2, 3, 4), 24.0},
        {"build-time table", pglFromHomogeneous<diagonal_table>(), 120.0},
        {"full table", PGL4::fromRowMajor(full_table), 358.0},
        {"rows 0 and 1 exchanged", PGL4::fromRowMajor({{{0, 1, 0, 0}, {1, 0, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}}), -1.0},
        {"zero row", PGL4::fromRowMajor({{{2, -1, 0, 3}, {0, 0, 0, 0}, {0, 5, -3, 1}, {7, 0, 1, 2}}}), 0.0},
        {"two equal rows", PGL4::fromRowMajor({{{2, -1, 0, 3}, {1, 4, 2, 0}, {2, -1, 0, 3}, {7, 0, 1, 2}}}), 0.0},
        {"singular scale", pglScale(0, 1, 1), 0.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(bits(row.m.det()), bits(row.expected));
    }
}

// Every element meets at least one product, zeros included, so a NaN anywhere shows.
TEST(Determinant, NaNAnywhereGivesNaN) {
    for (std::size_t k = 0; k < 16; ++k) {
        PGL4 m = PGL4::identity();
        m.data[k] = nan;
        EXPECT_TRUE(std::isnan(m.det())) << "NaN at data[" << k << "]";
    }
}

// The expansion as written: four minors, each gathered by skipping row r and column c in loops,
// combined with the signs + − + −. The determinant gathers by index arithmetic instead, and the
// compiler shares the 2×2 products the minors have in common; neither may change a bit.
double expansionAsWritten(const PGL4& m) {
    const auto minor = [&m](std::size_t r, std::size_t c) {
        double s[3][3];
        std::size_t si = 0;
        for (std::size_t i = 0; i < 4; ++i) {
            if (i == r) continue;
            std::size_t sj = 0;
            for (std::size_t j = 0; j < 4; ++j) {
                if (j == c) continue;
                s[si][sj] = m.get(i, j);
                sj = sj + 1;
            }
            si = si + 1;
        }
        return ((s[0][0] * ((s[1][1] * s[2][2]) - (s[1][2] * s[2][1]))) -
                (s[0][1] * ((s[1][0] * s[2][2]) - (s[1][2] * s[2][0])))) +
               (s[0][2] * ((s[1][0] * s[2][1]) - (s[1][1] * s[2][0])));
    };
    return (((m.get(0, 0) * minor(0, 0)) - (m.get(0, 1) * minor(0, 1))) + (m.get(0, 2) * minor(0, 2))) -
           (m.get(0, 3) * minor(0, 3));
}

TEST(Determinant, MatchesTheExpansionAsWrittenOnAwkwardValues) {
    SeededValues values(106);
    for (int n = 0; n < 5000; ++n) {
        const PGL4 m = values.matrix();
        ASSERT_TRUE(sameValue(m.det(), expansionAsWritten(m))) << "sample " << n;
    }
}

TEST(NormalizeDet, ScalesByAPositiveFactorToDeterminantPlusOrMinusOne) {
    expectSameBits(PGL4::identity().normalizeDet(), PGL4::identity());

    const double f = std::pow(24.0, -0.25);
    const PGL4 n = pglScale(2, 3, 4).normalizeDet();
    expectSameBits(n, PGL4::init({2 * f, 0, 0, 0, 0, 3 * f, 0, 0, 0, 0, 4 * f, 0, 0, 0, 0, f}));
    EXPECT_NEAR(std::fabs(n.det()), 1.0, 1e-6);

    // The sign of the determinant survives.
    EXPECT_NEAR(pglScale(-2, 3, 4).normalizeDet().det(), -1.0, 1e-6);

    // A determinant of exactly 1e-15 is not below the bound: it is scaled.
    const PGL4 tiny = pglScale(1e-15, 1, 1);
    EXPECT_EQ(bits(tiny.normalizeDet().get(3, 3)), bits(std::pow(1e-15, -0.25)));
}

TEST(NormalizeDet, LeavesTransformsBelowTheZeroBoundUnchanged) {
    const PGL4 zero{};
    expectSameBits(zero.normalizeDet(), zero);
    const PGL4 almost = pglScale(std::nextafter(1e-15, 0.0), 1, 1);
    expectSameBits(almost.normalizeDet(), almost);
}

TEST(NormalizeDet, NaNSpreadsToEveryElement) {
    PGL4 m = PGL4::identity();
    m.data[6] = nan;
    for (const double entry : m.normalizeDet().data) EXPECT_TRUE(std::isnan(entry));
}

TEST(FromHomogeneous, StoresTheTableLikeFromRowMajor) {
    expectSameBits(pglFromHomogeneous<full_table>(), PGL4::fromRowMajor(full_table));
    // The regular probe tables, wide-scale ones among them, compile and store their entries.
    [&]<std::size_t... i>(std::index_sequence<i...>) {
        (expectSameBits(pglFromHomogeneous<regular_tables[i]>(), PGL4::fromRowMajor(regular_tables[i])), ...);
    }(std::make_index_sequence<std::size(regular_tables)>{});
}

// The build-time test itself: its determinant agrees with det() on these tables, and it tells
// singular tables from regular ones.
static_assert(detail::tableDeterminant(diagonal_table) == 120.0);
static_assert(detail::tableDeterminant(full_table) == 358.0);
static_assert(detail::isRegularTable(diagonal_table));
static_assert(detail::isRegularTable(RowMajor4{{{0, 1, 0, 0}, {1, 0, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}}));
static_assert(!detail::isRegularTable(RowMajor4{}));
static_assert(!detail::isRegularTable(RowMajor4{{{2, -1, 0, 3}, {1, 4, 2, 0}, {2, -1, 0, 3}, {7, 0, 1, 2}}}));
static_assert(!detail::isRegularTable(RowMajor4{{{1e-16, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}}));
static_assert(detail::isRegularTable(RowMajor4{{{1e-15, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}}));
static_assert(!detail::isRegularTable(RowMajor4{{{nan, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}}));
static_assert(!detail::isRegularTable(RowMajor4{{{inf, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}}));

}  // namespace
}  // namespace halvo_kernel::testing

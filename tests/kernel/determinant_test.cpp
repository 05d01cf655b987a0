#include <array>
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

// Five-digit tables, whose products of four entries are far beyond 2⁵³ but whose determinant
// PGL4.det computes exactly, are accepted; det() gives what tools/reference/determinant_tables.py
// works out for PGL4.det.
TEST(FromHomogeneous, AcceptsTablesWhoseDeterminantTheKernelComputesExactly) {
    const double expected[] = {-30000.0, 1.0, 1.0};
    const auto dets = []<std::size_t... i>(std::index_sequence<i...>) {
        return std::array{pglFromHomogeneous<five_digit_tables[i]>().det()...};
    }(std::make_index_sequence<std::size(five_digit_tables)>{});
    for (std::size_t k = 0; k < dets.size(); ++k) EXPECT_EQ(bits(dets[k]), bits(expected[k])) << "table " << k;
    // Accepted on its exact determinant, just above 1e-15, though the rounded one is below.
    EXPECT_EQ(bits(pglFromHomogeneous<just_above_bound>().det()), bits(0x1.203af9ee75615p-50));
}

// The build-time test itself, on tables a probe would refuse or accept; the verdicts are worked
// out by tools/reference/determinant_tables.py from the exact determinants.
constexpr double max = std::numeric_limits<double>::max();
constexpr double sub = std::numeric_limits<double>::denorm_min();

struct VerdictRow {
    const char* name;
    RowMajor4 table;
    detail::TableFault fault;
};
using enum detail::TableFault;
constexpr VerdictRow verdict_rows[] = {
    {"the check case's table", diagonal_table, none},
    {"rows 0 and 1 exchanged", {{{0, 1, 0, 0}, {1, 0, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}}, none},
    {"all zeros", RowMajor4{}, singular},
    {"two equal rows", {{{2, -1, 0, 3}, {1, 4, 2, 0}, {2, -1, 0, 3}, {7, 0, 1, 2}}}, singular},
    {"a zero row of -0.0", {{{1, 2, 3, 4}, {-0.0, -0.0, -0.0, -0.0}, {5, 6, 7, 8}, {9, 1, 2, 3}}}, singular},
    {"NaN", {{{nan, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}}, notFinite},
    {"an infinity", {{{1, 0, 0, 0}, {0, 0, inf, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}}, notFinite},
    {"determinant 1e-16", {{{1e-16, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}}, belowZeroBound},
    {"determinant 1e-15", {{{1e-15, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}}, none},
    {"determinant -1e-15", {{{-1e-15, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}}, none},
    // At the bound, exactly: PGL4.det gives 2⁻⁵⁰, below it, out of the cancellation.
    {"1e-15 from a cancellation",
     {{{0x1.0000000000001p+0, 1, 0, 0}, {1, 1, 0, 0}, {0, 0, 0x1.203af9ee75616p+2, 0}, {0, 0, 0, 1}}}, none},
    {"just above the bound", just_above_bound, none},
    {"just below the bound", refused_tables[6], belowZeroBound},
    {"just below the bound, negative",
     {{{-0x1.203af9ee75616p-50, 0, 0, 0}, {0, 0x1.ffffffffffffep-1, 0, 0}, {0, 0, 0x1.0000000000001p+0, 0}, {0, 0, 0, 1}}},
     belowZeroBound},
    // 16·max⁴, close to 2⁴¹⁰⁰, out of 24 terms of ±max⁴; with the signs dropped it would be 0.
    {"Hadamard times max", {{{max, max, max, max}, {max, -max, max, -max}, {max, max, -max, -max}, {max, -max, -max, max}}}, none},
    {"Hadamard times max, two rows alike",
     {{{max, max, max, max}, {max, max, max, max}, {max, max, -max, -max}, {max, -max, -max, max}}}, singular},
    {"four smallest subnormals", {{{sub, 0, 0, 0}, {0, sub, 0, 0}, {0, 0, sub, 0}, {0, 0, 0, sub}}}, belowZeroBound},
    // max² − max² cancels and leaves max·sub·3·sub, 2^−1122.4.
    {"max squared cancelled, a subnormal remainder",
     {{{max, max, sub, 0}, {max, max, 0, 0}, {0, 0x0.0000000000003p-1022, 1, 0}, {0, 0, 0, 1}}}, belowZeroBound},
};

const char* faultName(detail::TableFault fault) {
    switch (fault) {
        case none: return "none";
        case notFinite: return "notFinite";
        case singular: return "singular";
        case belowZeroBound: return "belowZeroBound";
    }
    return "?";
}

TEST(FromHomogeneous, RefusesByTheExactDeterminant) {
    // Worked out while compiling; compared here, where a wrong row can say which it is.
    constexpr auto faults = []() consteval {
        std::array<detail::TableFault, std::size(verdict_rows)> out{};
        for (std::size_t k = 0; k < out.size(); ++k) out[k] = detail::tableFault(verdict_rows[k].table);
        return out;
    }();
    for (std::size_t k = 0; k < faults.size(); ++k) {
        EXPECT_STREQ(faultName(faults[k]), faultName(verdict_rows[k].fault)) << verdict_rows[k].name;
    }
}

}  // namespace
}  // namespace halvo_kernel::testing

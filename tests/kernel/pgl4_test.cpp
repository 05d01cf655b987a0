#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

#include "bits.hpp"
#include "seeded_values.hpp"

namespace halvo_kernel::testing {
namespace {

constexpr double inf = std::numeric_limits<double>::infinity();

const PGL4 one_to_sixteen = PGL4::init({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});

TEST(PGL4, StorageIsColumnMajor) {
    EXPECT_EQ(one_to_sixteen.get(0, 1), 5.0);
    EXPECT_EQ(one_to_sixteen.get(1, 0), 2.0);
    const PGL4 m = PGL4::fromRowMajor({{{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}}});
    expectSameBits(m, PGL4::init({1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 4, 8, 12, 16}));
    EXPECT_EQ(m.get(0, 1), 2.0);
    expectSameBits(m, one_to_sixteen.transpose());
}

TEST(PGL4, SetWritesOneElement) {
    PGL4 m = one_to_sixteen;
    m.set(2, 3, 7.5);
    PGL4 expected = one_to_sixteen;
    expected.data[14] = 7.5;
    expectSameBits(m, expected);
    EXPECT_EQ(m.get(2, 3), 7.5);
}

TEST(PGL4, TransposeTwiceGivesBackEveryBit) {
    const double nan_with_payload = std::bit_cast<double>(std::uint64_t{0x7ff8000000000123});
    const double negative_nan = std::bit_cast<double>(std::uint64_t{0xfff800000000abcd});
    const PGL4 m = PGL4::init({-0.0, 1, nan_with_payload, 3, 4, negative_nan, 6, -inf, 8, 9, 10, 11, 12, -0.0, 14, 15});
    expectSameBits(m.transpose().transpose(), m);
}

TEST(PGL4, ApplyIsTheColumnProductWithoutNormalisation) {
    struct Row {
        const char* name;
        PGL4 m;
        HomVec4 v;
        HomVec4 expected;
    };
    const Row rows[] = {
        {"identity", PGL4::identity(), HomVec4::init(3, 4, 5, 1), HomVec4::init(3, 4, 5, 1)},
        // Every product of row 0 is −0.0; the sum starts at +0.0 and so ends there.
        {"identity, negative zero", PGL4::identity(), HomVec4::init(-0.0, -2, -3, -0.5), HomVec4::init(0.0, -2, -3, -0.5)},
        {"no division by w", PGL4::init({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 2}), HomVec4::init(1, 2, 3, 1),
         HomVec4::init(1, 2, 3, 2)},
        // Row 0 is (1e16, 1, −1e16, 1): the 1 added second is lost against 1e16.
        {"summation order", PGL4::init({1e16, 0, 0, 0, 1, 0, 0, 0, -1e16, 0, 0, 0, 1, 0, 0, 0}),
         HomVec4::init(1, 1, 1, 1), HomVec4::init(1, 0, 0, 0)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        expectSameBits(row.m.apply(row.v), row.expected);
    }
    // Every product is formed: the zero entries of rows 1 to 3 meet the infinite x.
    const HomVec4 r = PGL4::identity().apply(HomVec4::init(inf, 0, 0, 1));
    EXPECT_EQ(r.x, inf);
    EXPECT_TRUE(std::isnan(r.y) && std::isnan(r.z) && std::isnan(r.w));
}

TEST(PGL4, MulIsTheMatrixProductRightOperandFirst) {
    const PGL4 S = PGL4::init({2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    const PGL4 T = PGL4::init({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 3, 0, 0, 1});
    expectSameBits(S.mul(T), PGL4::init({2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 6, 0, 0, 1}));
    expectSameBits(T.mul(S), PGL4::init({2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 3, 0, 0, 1}));
    expectSameBits(S.mul(T).apply(HomVec4::init(0, 0, 0, 1)), HomVec4::init(6, 0, 0, 1));

    const PGL4 a = PGL4::init({1e16, 0, 0, 0, 1, 0, 0, 0, -1e16, 0, 0, 0, 1, 0, 0, 0});
    const PGL4 b = PGL4::init({1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(bits(a.mul(b).get(0, 0)), bits(1.0));
}

// Column 0 and row 0 of A hold only negative numbers and −0.0, so each product forming
// element (0, 0) is −0.0 on either side of the identity.
TEST(PGL4, MulWithIdentityTurnsNegativeZerosPositive) {
    const PGL4 A = PGL4::init({-0.0, -1.5, -0.0, -2, -3, 5, 4, 0, -0.0, 5, 6, 1, -7, 0, -8, 9});
    const PGL4 expected = PGL4::init({0.0, -1.5, 0.0, -2, -3, 5, 4, 0, 0.0, 5, 6, 1, -7, 0, -8, 9});
    expectSameBits(PGL4::identity().mul(A), expected);
    expectSameBits(A.mul(PGL4::identity()), expected);
}

// As for the dot product: u·u − v·w is 0 only when each product is rounded on its own.
TEST(PGL4, ApplyAndMulRoundEachProductBeforeAdding) {
    volatile double opaque[] = {1.0 + 0x1p-30, 1.0 + 0x1p-31, (1.0 + 0x1p-29) - 0x1p-31};
    const double u = opaque[0];
    const double v = opaque[1];
    const double w = opaque[2];
    const PGL4 m = PGL4::init({u, 0, 0, 0, v, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});  // row 0: (u, v, 0, 0)
    EXPECT_EQ(bits(m.apply(HomVec4::init(u, -w, 0, 0)).x), bits(0.0));
    const PGL4 b = PGL4::init({u, -w, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});  // column 0: (u, −w, 0, 0)
    EXPECT_EQ(bits(m.mul(b).get(0, 0)), bits(0.0));
}

// One row times one column, in three cases that each show one way of rounding it wrongly.
struct RoundingRow {
    const char* name;
    std::array<double, 4> row;
    std::array<double, 4> column;
    double expected;
};

std::array<RoundingRow, 3> roundingRows() {
    volatile double opaque[] = {1.0 + 0x1p-30, 1.0 + 0x1p-31, (1.0 + 0x1p-29) - 0x1p-31};  // no folding
    const double u = opaque[0];
    const double v = opaque[1];
    const double w = opaque[2];
    return {{
        // −0·5, 2·(−0), −3·0 and 0.5·(−0) are all −0.0; only the +0.0 start makes the sum +0.0.
        {"all four products -0.0", {-0.0, 2, -3, 0.5}, {5, -0.0, 0.0, -0.0}, +0.0},
        // The 1 added second is lost against 1e16: exact arithmetic gives 2, the reverse order 0.
        {"summation order", {1e16, 1, -1e16, 1}, {1, 1, 1, 1}, 1.0},
        // u·u and v·w both round to 1 + 2⁻²⁹; a fused multiply-add keeps a product's low bits.
        {"each product rounded", {u, v, 0, 0}, {u, -w, 0, 0}, +0.0},
    }};
}

// The lane kernels pair rows 0–1 and 2–3, so each case is checked in every row and every column;
// the other entries are zero, so the rest of the result is +0.0.
TEST(PGL4, ApplyRoundsEachRowOnItsOwnInEveryRow) {
    for (const RoundingRow& c : roundingRows()) {
        for (std::size_t r = 0; r < 4; ++r) {
            SCOPED_TRACE(::testing::Message() << c.name << ", row " << r);
            PGL4 m{};
            for (std::size_t col = 0; col < 4; ++col) m.set(r, col, c.row[col]);
            std::array<double, 4> expected{};
            expected[r] = c.expected;
            const HomVec4 v = HomVec4::init(c.column[0], c.column[1], c.column[2], c.column[3]);
            expectSameBits(m.apply(v), HomVec4::init(expected[0], expected[1], expected[2], expected[3]));
        }
    }
}

TEST(PGL4, MulRoundsEachEntryOnItsOwnInEveryPosition) {
    for (const RoundingRow& c : roundingRows()) {
        for (std::size_t r = 0; r < 4; ++r) {
            for (std::size_t col = 0; col < 4; ++col) {
                SCOPED_TRACE(::testing::Message() << c.name << ", entry (" << r << ", " << col << ")");
                PGL4 a{};
                PGL4 b{};
                for (std::size_t k = 0; k < 4; ++k) {
                    a.set(r, k, c.row[k]);
                    b.set(k, col, c.column[k]);
                }
                PGL4 expected{};
                expected.set(r, col, c.expected);
                expectSameBits(a.mul(b), expected);
            }
        }
    }
}

// Against the scalar loop, entry by entry: a running sum from +0.0, k = 0 to 3.
TEST(PGL4, ApplyAndMulMatchTheScalarLoopOnAwkwardValues) {
    SeededValues values(104);
    for (int n = 0; n < 2000; ++n) {
        const PGL4 a = values.matrix();
        const PGL4 b = values.matrix();
        const HomVec4 v = values.vector();
        const std::array<double, 4> component{v.x, v.y, v.z, v.w};
        const HomVec4 applied = a.apply(v);
        const std::array<double, 4> applied_rows{applied.x, applied.y, applied.z, applied.w};
        const PGL4 product = a.mul(b);
        for (std::size_t row = 0; row < 4; ++row) {
            double sum = +0.0;
            for (std::size_t col = 0; col < 4; ++col) sum = sum + (a.get(row, col) * component[col]);
            ASSERT_TRUE(sameValue(applied_rows[row], sum)) << "apply, sample " << n << ", row " << row;
            for (std::size_t col = 0; col < 4; ++col) {
                double entry = +0.0;
                for (std::size_t k = 0; k < 4; ++k) entry = entry + (a.get(row, k) * b.get(k, col));
                ASSERT_TRUE(sameValue(product.get(row, col), entry))
                    << "mul, sample " << n << ", entry (" << row << ", " << col << ")";
            }
        }
    }
}

TEST(PGL4DeathTest, GetAndSetOutsideTheMatrixPanic) {
    PGL4 m = PGL4::identity();
    EXPECT_DEATH((void)m.get(4, 0), "panic: PGL4 index out of bounds: row 4, col 0, bound 4");
    EXPECT_DEATH((void)m.get(0, 4), "panic: PGL4 index out of bounds: row 0, col 4, bound 4");
    EXPECT_DEATH(m.set(3, 17, 1.0), "panic: PGL4 index out of bounds: row 3, col 17, bound 4");
    // An index whose offset col·4 would wrap around is refused before it is formed.
    EXPECT_DEATH((void)m.get(0, SIZE_MAX), "panic: PGL4 index out of bounds: row 0, col 18446744073709551615, bound 4");
}

}  // namespace
}  // namespace halvo_kernel::testing

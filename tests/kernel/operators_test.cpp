/*
 * Checks the kernel's resonance, projector and deformed-product operators on small hand-worked
 * matrices, mostly bit for bit through expectSameBits and otherwise within 1e-15. It also fixes
 * how infinities and NaN pass through each operator.
 */
#include <cmath>
#include <cstddef>
#include <limits>

#include <gtest/gtest.h>

#include "bits.hpp"

namespace halvo_kernel::testing {
namespace {

constexpr double inf = std::numeric_limits<double>::infinity();

TEST(Resonance, IsTheTransformMinusItsTransposeWithoutAHalf) {
    const PGL4 A = PGL4::init({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
    // Entries are listed column-major, so A holds 2 at (1, 0) and 5 at (0, 1), giving 2 − 5 = −3
    // at index 1. A diagonal matrix comes out as all zeros, and the antisymmetric J comes out as
    // exactly 2J.
    expectSameBits(computeResonance(A), PGL4::init({0, -3, -6, -9, 3, 0, -3, -6, 6, 3, 0, -3, 9, 6, 3, 0}));
    expectSameBits(computeResonance(pglScale(2, 3, 4)), PGL4{});
    const PGL4 J = PGL4::init({0, 1, -2, 0, -1, 0, 0, 3, 2, 0, 0, 0, 0, -3, 0, 0});
    expectSameBits(computeResonance(J), PGL4::init({0, 2, -4, 0, -2, 0, 0, 6, 4, 0, 0, 0, 0, -6, 0, 0}));
}

TEST(Resonance, InfiniteDiagonalGivesNaN) {
    // The infinite diagonal entry becomes ∞ − ∞, which is NaN, while a finite diagonal entry gives
    // 1 − 1 = +0.0.
    const PGL4 J = computeResonance(pglScale(inf, 1, 1));
    EXPECT_TRUE(std::isnan(J.get(0, 0)));
    EXPECT_EQ(bits(J.get(1, 1)), bits(0.0));
}

TEST(Projector, DeltaEntersTwice) {
    const PGL4 Jc = PGL4::init({0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0});
    // Jc squares to −I; with δ = 1e-8 each diagonal entry is 2δ/(1 + 2δ) and every other entry
    // stays 0.
    const PGL4 Pi = computeProjector(Jc, 1e-8);
    for (std::size_t row = 0; row < 4; ++row) {
        for (std::size_t col = 0; col < 4; ++col) {
            const double expected = row == col ? 2e-8 / (1 + 2e-8) : 0.0;
            EXPECT_NEAR(Pi.get(row, col), expected, 1e-15) << "(" << row << ", " << col << ")";
        }
    }
}

TEST(Projector, ProjectsOntoTheNullSpace) {
    // With the zero matrix the result is exactly the identity at δ = 1e-8, while δ = 0 turns every
    // entry into NaN.
    expectSameBits(computeProjector(PGL4{}, 1e-8), PGL4::identity());
    for (const double entry : computeProjector(PGL4{}, 0.0).data) EXPECT_TRUE(std::isnan(entry));

    // The inner inverse runs all 8 updates without meeting its threshold here.
    const PGL4 Pi = computeProjector(PGL4::init({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0}), 1e-8);
    // About 2δ remains along the three directions the input keeps, and the direction it sends to
    // zero keeps exactly 1.0.
    for (std::size_t d = 0; d < 3; ++d) EXPECT_NEAR(Pi.get(d, d), 2e-8, 1e-15);
    EXPECT_EQ(bits(Pi.get(3, 3)), bits(1.0));
}

TEST(DeformedProduct, AddsEpsilonTimesTheEntrywiseProduct) {
    const PGL4 I = PGL4::identity();
    expectSameBits(deformedTensorProduct(I, I, 1.0), PGL4::init({2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2}));

    // ε meets x's entry first: (0.7·0.7)·3.3, not 0.7·(0.7·3.3), which would end one step lower.
    const PGL4 d = deformedTensorProduct(pglScale(0.7, 1, 1), pglScale(3.3, 1, 1), 0.7);
    EXPECT_EQ(bits(d.get(0, 0)), bits(3.9269999999999996));
}

// 0·∞ in the entrywise term: where the plain product has ∞, the deformed one has NaN.
TEST(DeformedProduct, InfiniteEntryGivesNaNEvenAtEpsilonZero) {
    const PGL4 x = PGL4::identity();
    PGL4 y = PGL4::identity();
    y.data[12] = inf;
    EXPECT_EQ(x.mul(y).data[12], inf);
    // At index 12 the entrywise term is (0·0)·∞ = NaN, which swamps the plain product's ∞; at
    // index 0 it adds (0·1)·1 = 0 to 1.
    const PGL4 d = deformedTensorProduct(x, y, 0.0);
    EXPECT_TRUE(std::isnan(d.data[12]));
    EXPECT_EQ(bits(d.data[0]), bits(1.0));
}

}  // namespace
}  // namespace halvo_kernel::testing

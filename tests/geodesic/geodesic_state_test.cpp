/*
 * Tests GeodesicState's conversions, its component-wise scaleState and addState, and
 * renormalizeOnS3. Results whose rounding is fixed are compared bit for bit with expectSameBits,
 * and the others within tolerances. renormalizeOnS3 is checked on exact rows at and below its
 * bound, on a rounding order fixed by a reference script, and on NaN input.
 */
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "expect_vectors.hpp"
#include "halvo_geodesic/geodesic_state.hpp"

namespace halvo_geodesic {
namespace {

using testing::bits;
using testing::expectAllNaN;
using testing::expectNear;
using testing::expectSameBits;
using testing::INF;
using testing::QNAN;

TEST(GeodesicState, ConversionsCopyTheNumbersUnchanged) {
    const HomVec4 p = HomVec4::init(-0.0, 1e-300, INF, 0.1);
    const HomVec4 w = HomVec4::init(3, -4, QNAN, -0.0);
    const GeodesicState s = GeodesicState::fromHomVec4(p, w);
    expectSameBits(s.pos(), p);
    expectSameBits(s.vel(), w);
    // Swapping the arguments shows that pos comes from the first argument and vel from the second,
    // with -0.0, infinity and NaN bits kept.
    const GeodesicState swapped = GeodesicState::fromHomVec4(w, p);
    expectSameBits(swapped.pos(), w);
    expectSameBits(swapped.vel(), p);
    expectSameBits(GeodesicState::init(s.q, s.v), s);
    // Shows that init and vel work in a constant expression.
    static_assert(GeodesicState::init({1, 2, 3, 4}, {5, 6, 7, 8}).vel().y == 6.0);
}

TEST(GeodesicState, AddingTheNegationGivesZeroAndScalingByOneKeepsTheState) {
    const GeodesicState s = GeodesicState::init({1.01, -0.02, 1e300, 0.1}, {0.0, 1.0, -7.5, 3e-300});
    // s + (−1)·s: each x + (−x) is +0 under round-to-nearest, and v[0] gives 0 + (−0) = +0, so
    // every component has the bits of +0.0.
    const GeodesicState zero = addState(s, scaleState(s, -1.0));
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(bits(zero.q[i]), bits(0.0));
        EXPECT_EQ(bits(zero.v[i]), bits(0.0));
    }
    expectSameBits(scaleState(s, 1.0), s);
}

TEST(GeodesicState, ScaleAndAddFollowIeeeArithmetic) {
    const GeodesicState s = GeodesicState::init({INF, 1, 2, 3}, {4, 5, 6, -INF});
    // 0·∞ is NaN, so both infinite components turn to NaN while the finite ones become zeros.
    const GeodesicState scaled = scaleState(s, 0.0);
    EXPECT_TRUE(std::isnan(scaled.q[0]));
    EXPECT_TRUE(std::isnan(scaled.v[3]));
    // ∞ + (−∞) is NaN, while −∞ + 1 stays −∞.
    const GeodesicState sum = addState(s, GeodesicState::init({-INF, 0.5, 0, 0}, {0, 0, 0, 1}));
    EXPECT_TRUE(std::isnan(sum.q[0]));
    EXPECT_EQ(sum.q[1], 1.5);
    EXPECT_EQ(sum.v[3], -INF);
}

struct RenormalizeRow {
    const char* what;
    GeodesicState in;
    GeodesicState expected;  // exact, signs of zero included
};

TEST(RenormalizeOnS3, ExactCases) {
    // The largest double below 1e-15, just under the norm at which renormalizeOnS3 starts to act.
    const double below_bound = std::nextafter(1e-15, 0.0);
    // Below the bound the state comes back untouched; at the bound q is divided by its norm and
    // the radial part of v is removed, e.g. q = (2,0,0,0), v = (3,0,0,0): q̂ = (1,0,0,0), v·q̂ =
    // 3, v − 3q̂ = 0.
    const std::vector<RenormalizeRow> rows = {
        {"zero position: unchanged", GeodesicState::init({0, 0, 0, 0}, {5, 6, 7, 8}),
         GeodesicState::init({0, 0, 0, 0}, {5, 6, 7, 8})},
        {"norm just below 1e-15: unchanged, velocity not projected",
         GeodesicState::init({below_bound, 0, 0, 0}, {3, 4, 5, 6}),
         GeodesicState::init({below_bound, 0, 0, 0}, {3, 4, 5, 6})},
        {"norm exactly 1e-15: normalised", GeodesicState::init({1e-15, 0, 0, 0}, {3, 4, 5, 6}),
         GeodesicState::init({1, 0, 0, 0}, {0, 4, 5, 6})},
        {"velocity not divided by |q|", GeodesicState::init({2, 0, 0, 0}, {0, 1, 0, 0}),
         GeodesicState::init({1, 0, 0, 0}, {0, 1, 0, 0})},
        {"radial velocity vanishes", GeodesicState::init({2, 0, 0, 0}, {3, 0, 0, 0}),
         GeodesicState::init({1, 0, 0, 0}, {0, 0, 0, 0})},
    };
    for (const RenormalizeRow& row : rows) {
        SCOPED_TRACE(row.what);
        expectSameBits(renormalizeOnS3(row.in), row.expected);
    }
}

TEST(RenormalizeOnS3, RemovesTheRadialPartWithoutRestoringTheSpeed) {
    // |q| = 5, so q̂ = (0,0,0.6,0.8); v·q̂ = 0.6·3 + 0.8·4 = 5 and v − 5q̂ = (1,0,0,0).
    const GeodesicState fixed = renormalizeOnS3(GeodesicState::init({0, 0, 3, 4}, {1, 0, 3, 4}));
    expectNear(fixed.pos(), HomVec4::init(0, 0, 0.6, 0.8), 1e-16);
    expectNear(fixed.vel(), HomVec4::init(1, 0, 0, 0), 1e-15);

    const GeodesicState drifted = GeodesicState::init({1.01, 0.02, 0.01, 0.01}, {0.0, 1.0, 0.0, 0.0});
    const GeodesicState back = renormalizeOnS3(drifted);
    EXPECT_EQ(back.pos().norm(), 1.0);
    EXPECT_NEAR(back.pos().dot(back.vel()), 0.0, 1e-17);
    // Taking away the radial part shortens v, and nothing scales it back, so the speed drops below
    // 1.
    EXPECT_LT(back.vel().norm(), 1.0);
}

TEST(RenormalizeOnS3, RoundsAsWritten) {
    // Four true divisions by the norm, then v − (v·q̂)·q̂ with each product rounded. From
    // tools/reference/geodesic_values.py, which finds that a product with 1/n, or fusing a product
    // into v − vn·q̂ or into the dot product, changes the result.
    const GeodesicState s = GeodesicState::init({1.7, 0.1, 0.3, -0.5}, {0.7, 1.9, 0.2, 0.3});
    expectSameBits(renormalizeOnS3(s),
                   GeodesicState::init({0x1.e38e38e38e38fp-1, 0x1.c71c71c71c71ep-5, 0x1.5555555555556p-3,
                                        -0x1.1c71c71c71c72p-2},
                                       {0x1.7b425ed097b4p-6, 0x1.dc3518a6dfc35p+0, 0x1.49f49f49f49f6p-4,
                                        0x1.ff0d4629b7f0cp-2}));
}

TEST(RenormalizeOnS3, NaNPropagates) {
    // A NaN in q makes the norm NaN, and that spreads to every component of both vectors.
    const GeodesicState nan_position = renormalizeOnS3(GeodesicState::init({1, QNAN, 0, 0}, {0, 1, 0, 0}));
    expectAllNaN(nan_position.pos());
    expectAllNaN(nan_position.vel());

    const GeodesicState nan_velocity = renormalizeOnS3(GeodesicState::init({2, 0, 0, 0}, {0, QNAN, 0, 0}));
    // With a finite q the position still normalises exactly, and only v picks up the NaN.
    expectSameBits(nan_velocity.pos(), HomVec4::init(1, 0, 0, 0));
    expectAllNaN(nan_velocity.vel());
}

}  // namespace
}  // namespace halvo_geodesic

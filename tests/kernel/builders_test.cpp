/*
 * Tests the transform builders pglTranslate, pglScale and pglRotateZ, mostly bit for bit through
 * bits and expectSameBits from bits.hpp. Each builder is checked on its neutral parameters, on
 * finite points and points with w = 0, and on a NaN angle.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "bits.hpp"

namespace halvo_kernel::testing {
namespace {

TEST(Builders, NeutralParametersGiveTheIdentity) {
    const PGL4 I = PGL4::identity();
    EXPECT_EQ(pglTranslate(0, 0, 0).data, I.data);
    EXPECT_EQ(pglScale(1, 1, 1).data, I.data);
    EXPECT_EQ(pglRotateZ(0).data, I.data);
    // Equal in value only: the negated sine leaves −0.0 at row 0, column 1.
    EXPECT_EQ(bits(pglRotateZ(0).get(0, 1)), bits(-0.0));
    EXPECT_EQ(bits(pglRotateZ(0).get(1, 0)), bits(0.0));
}

TEST(Builders, TranslationMovesFinitePointsOnly) {
    const PGL4 T = pglTranslate(10, 20, 30);
    expectSameBits(T.apply(HomVec4::init(1, 2, 3, 1)), HomVec4::init(11, 22, 33, 1));
    // With w = 2 the translation column is added twice: (1 + 20, 2 + 40, 3 + 60, 2) = (21, 42, 63,
    // 2), and cartesian3 then divides by w to give (10.5, 21, 31.5).
    const HomVec4 scaled = T.apply(HomVec4::init(1, 2, 3, 2));
    expectSameBits(scaled, HomVec4::init(21, 42, 63, 2));
    EXPECT_EQ(scaled.cartesian3(), (std::array<double, 3>{10.5, 21, 31.5}));
    // A point with w = 0 picks up nothing from the translation column, so it comes back unchanged.
    expectSameBits(T.apply(HomVec4::init(1, 2, 3, 0)), HomVec4::init(1, 2, 3, 0));
}

TEST(Builders, ScaleIsDiagonal) {
    expectSameBits(pglScale(2, 3, 4), PGL4::init({2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1}));
    // A zero scale factor collapses that axis to 0 while w stays 1.
    expectSameBits(pglScale(-2, 0, 4).apply(HomVec4::init(1, 1, 1, 1)), HomVec4::init(-2, 0, 4, 1));
}

TEST(Builders, RotationIsCounterClockwiseAboutZ) {
    // The angle is the double nearest π/2.
    const PGL4 R = pglRotateZ(1.5707963267948966);
    // cos of π rounded to 64 bits is not 0.
    EXPECT_EQ(bits(R.get(0, 0)), bits(6.123233995736766e-17));
    // The sine sits at row 1, column 0 and its negation at row 0, column 1, so (1, 0) turns
    // towards (0, 1).
    EXPECT_EQ(bits(R.get(1, 0)), bits(1.0));
    EXPECT_EQ(bits(R.get(0, 1)), bits(-1.0));
    expectSameBits(R.apply(HomVec4::init(1, 0, 0, 1)), HomVec4::init(6.123233995736766e-17, 1, 0, 1));

    const HomVec4 v = HomVec4::init(1, 2, -3.5, 0.25);
    const HomVec4 turned = pglRotateZ(0.3).apply(v);
    // A turn about z must leave z and w bit for bit as they were.
    EXPECT_EQ(bits(turned.z), bits(v.z));
    EXPECT_EQ(bits(turned.w), bits(v.w));
}

TEST(Builders, RotationByMinusAngleIsTheTranspose) {
    const PGL4 forward = pglRotateZ(0.7).transpose();
    const PGL4 backward = pglRotateZ(-0.7);
    // The transpose swaps the ±sine entries, so it should match the builder with the negated angle
    // to within 1e-16 per entry.
    for (std::size_t k = 0; k < 16; ++k) EXPECT_NEAR(backward.data[k], forward.data[k], 1e-16) << "data[" << k << "]";
}

TEST(Builders, NaNAngleFillsOnlyTheRotationBlock) {
    const PGL4 R = pglRotateZ(std::numeric_limits<double>::quiet_NaN());
    // The NaN reaches only the four cosine and sine entries; the zeros around them and the ones at
    // (2, 2) and (3, 3) stay exact.
    for (const std::size_t k : {0, 1, 4, 5}) EXPECT_TRUE(std::isnan(R.data[k])) << "data[" << k << "]";
    for (const std::size_t k : {2, 3, 6, 7, 8, 9, 11, 12, 13, 14}) EXPECT_EQ(bits(R.data[k]), bits(0.0)) << "data[" << k << "]";
    EXPECT_EQ(R.get(2, 2), 1.0);
    EXPECT_EQ(R.get(3, 3), 1.0);
}

}  // namespace
}  // namespace halvo_kernel::testing

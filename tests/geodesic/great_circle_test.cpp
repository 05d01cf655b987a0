/*
 * Tests geodesicExact, geodesicScaled and fsDistanceAlongGeodesic, mostly to the last bit.
 * Expected rows come from a reference script with correctly rounded cosines and sines. Before each
 * comparison, libraryGives checks that the C library returns those same values, and an ASSERT
 * stops the test otherwise, so a library that rounds differently is not blamed on the code under
 * test. The unit-speed curves feed several tests, and the RoundsEachProductOnItsOwn table is
 * indexed in their order.
 */
#include <cmath>
#include <cstddef>
#include <iterator>
#include <numbers>
#include <vector>

#include <gtest/gtest.h>

#include "expect_vectors.hpp"
#include "halvo_geodesic/great_circle.hpp"
#include "halvo_geodesic/zero_bound.hpp"

namespace halvo_geodesic {
namespace {

using testing::bits;
using testing::expectAllNaN;
using testing::expectSameBits;
using testing::libraryGives;
using testing::INF;
using testing::QNAN;

// One curve: start point p, velocity v and time t.
struct Curve {
    HomVec4 p, v;
    double t;
};

// Unit velocities, not all orthogonal to p, and times that leave cos and sin inexact.
const std::vector<Curve> unit_speed_curves = {
    {HomVec4::init(1, 0, 0, 0), HomVec4::init(0, 1, 0, 0), 0.7853981633974483},
    {HomVec4::init(0.6, 0, 0, 0.8), HomVec4::init(0, 0.6, 0.8, 0), 1.0471975511965979},
    {HomVec4::init(0.5, 0.5, 0.5, 0.5), HomVec4::init(0, 0, 0, -1), -2.5},
    {HomVec4::init(0.1, -0.3, 0.7, 0.2), HomVec4::init(0.8, 0, -0.6, 0), 1e6},
    {HomVec4::init(3, 4, 5, 6), HomVec4::init(1, 0, 0, 0), 0.1},
};

TEST(GeodesicScaled, UnitSpeedIsGeodesicExactBitForBit) {
    for (const Curve& c : unit_speed_curves) {
        // The bit-for-bit match is expected only when the length is exactly 1.0, so a row without
        // it stops the test here.
        ASSERT_EQ(c.v.norm(), 1.0);
        expectSameBits(geodesicScaled(c.p, c.v, c.t), geodesicExact(c.p, c.v, c.t));
    }
}

TEST(GeodesicScaled, DoubleSpeedOverHalfTimeIsExactAtFullTime) {
    // 2·t and 1/2 are exact, so both reach the same point to the last bit.
    const HomVec4 p = HomVec4::init(1, 0, 0, 0);
    // Speed 2 over t = π/4 gives the angle 2·t, which equals the double t = π/2 used for the exact
    // curve.
    const HomVec4 scaled = geodesicScaled(p, HomVec4::init(0, 2, 0, 0), 0.7853981633974483);
    expectSameBits(scaled, geodesicExact(p, HomVec4::init(0, 1, 0, 0), 1.5707963267948966));
    // The cosine of the double nearest π/2, correctly rounded (mpmath).
    ASSERT_TRUE(libraryGives(std::cos(1.5707963267948966), 0x1.1a62633145c07p-54));
    // x = cos(π/2)·1 is tiny rather than zero, because the double is not exactly π/2.
    EXPECT_EQ(bits(scaled.x), bits(0x1.1a62633145c07p-54));
    EXPECT_EQ(bits(scaled.y), bits(1.0));
}

TEST(GeodesicScaled, ScalesTheSineProductByTheReciprocalSpeed) {
    // From tools/reference/geodesic_values.py: dividing by the speed instead, taking sn·(v·1/speed),
    // or fusing either product into the sum changes a component of some row.
    struct Row {
        double t, angle, cos_angle, sin_angle;  // angle = |v|·t
        HomVec4 expected;
    };
    const HomVec4 p = HomVec4::init(0.43, -0.31, 0.57, 0.61);
    const HomVec4 v = HomVec4::init(0.7, 0.2, -0.1, -0.3);
    const Row rows[] = {
        {1.1, 0x1.bf06b135e29d8p-1, 0x1.48eff15200fa9p-1, 0x1.885b797b5c95ep-1,
         HomVec4::init(0x1.e7783bc6250bep-1, -0x1.8d8af5423bd4p-8, 0x1.141fad926baep-2, 0x1.a2d63da5038b8p-4)},
        {0.9, 0x1.6dbfa8435c525p-1, 0x1.82d32bfd8d09bp-1, 0x1.4f6d04dc59f42p-1,
         HomVec4::init(0x1.ce270a5870e8p-1, -0x1.1b2bb6cfbed32p-4, 0x1.64760452d0c12p-2, 0x1.b4bc8b9544c2dp-3)},
        {2.0, 0x1.96632cbc9f77ep+0, -0x1.10daa36aa1b21p-6, 0x1.ffedd298057fbp-1,
         HomVec4::init(0x1.bfcffd5ef63a8p-1, 0x1.07464658e5b1ap-2, -0x1.156dc6d3119a1p-3, -0x1.8d626f0078e2cp-2)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << "t = " << row.t);
        // A library cosine or sine that rounds differently ends the test here, before any mismatch
        // is put down to geodesicScaled.
        ASSERT_TRUE(libraryGives(std::cos(row.angle), row.cos_angle));
        ASSERT_TRUE(libraryGives(std::sin(row.angle), row.sin_angle));
        expectSameBits(geodesicScaled(p, v, row.t), row.expected);
    }
}

TEST(GeodesicExact, RoundsEachProductOnItsOwn) {
    // The curves above in order; cos t and sin t correctly rounded, the results from
    // tools/reference/geodesic_values.py, which finds that fusing either product changes a row.
    struct Row {
        double cos_t, sin_t;
        HomVec4 expected;
    };
    const Row rows[] = {
        {0x1.6a09e667f3bcdp-1, 0x1.6a09e667f3bccp-1, HomVec4::init(0x1.6a09e667f3bcdp-1, 0x1.6a09e667f3bccp-1, 0.0, 0.0)},
        {0x1.ffffffffffffep-2, 0x1.bb67ae8584cabp-1,
         HomVec4::init(0x1.3333333333332p-2, 0x1.0a0b02501c79ap-1, 0x1.62b9586ad0a23p-1, 0x1.9999999999998p-2)},
        {-0x1.9a2f7ef858b7dp-1, -0x1.326af0dcfcab1p-1,
         HomVec4::init(-0x1.9a2f7ef858b7dp-2, -0x1.9a2f7ef858b7dp-2, -0x1.9a2f7ef858b7dp-2, 0x1.954cc583413cap-3)},
        {0x1.df9df9906d32cp-1, -0x1.6664b2568d867p-2,
         HomVec4::init(-0x1.7d951fea505c6p-3, -0x1.1fc52f56a7eb4p-2, 0x1.bb3ffdcbdd4bep-1, 0x1.7fb194738a8fp-3)},
        {0x1.fd712f9a817c1p-1, 0x1.98eaecb8bcb2cp-4,
         HomVec4::init(0x1.8adc3b19a702ap+1, 0x1.fd712f9a817c1p+1, 0x1.3e66bdc090ed9p+2, 0x1.7e14e3b3e11d1p+2)},
    };
    // Rows pair with unit_speed_curves by index, so both must have the same length.
    ASSERT_EQ(std::size(rows), unit_speed_curves.size());
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const Curve& c = unit_speed_curves[i];
        SCOPED_TRACE(::testing::Message() << "t = " << c.t);
        ASSERT_TRUE(libraryGives(std::cos(c.t), rows[i].cos_t));
        ASSERT_TRUE(libraryGives(std::sin(c.t), rows[i].sin_t));
        expectSameBits(geodesicExact(c.p, c.v, c.t), rows[i].expected);
    }
}

TEST(GeodesicExact, AtTimeZeroIsP) {
    // cos 0 = 1 and sin 0 = 0, so p·1 + v·0 must give back p to the bit for every curve.
    for (const Curve& c : unit_speed_curves) expectSameBits(geodesicExact(c.p, c.v, 0.0), c.p);
}

TEST(GeodesicExact, DoesNotRestoreTheSphere) {
    // v parallel to p: p·cos t + v·sin t = (cos t + sin t, 0, 0, 0) ≈ (√2, 0, 0, 0) at π/4, and no
    // renormalisation pulls the result back to norm 1.
    const HomVec4 g = geodesicExact(HomVec4::init(1, 0, 0, 0), HomVec4::init(1, 0, 0, 0), 0.7853981633974483);
    EXPECT_NEAR(g.norm(), std::sqrt(2.0), 1e-15);
    EXPECT_EQ(g.y, 0.0);
}

TEST(GreatCircles, NonFiniteTimeGivesNaN) {
    const HomVec4 p = HomVec4::init(1, 0, 0, 0);
    const HomVec4 v = HomVec4::init(0, 1, 0, 0);
    // The cosine and sine of an infinity or a NaN are NaN, and every component picks that up.
    for (const double t : {INF, -INF, QNAN}) {
        expectAllNaN(geodesicExact(p, v, t));
        expectAllNaN(geodesicScaled(p, v, t));
    }
}

// The module spells the kernel's zero bound under its own name; the two must not drift apart.
static_assert(ZERO_BOUND == halvo_kernel::ZERO_BOUND);

TEST(GeodesicScaled, SpeedBelowTheZeroBoundReturnsPAndAtItMoves) {
    const HomVec4 p = HomVec4::init(0.6, 0, 0, 0.8);
    // Its length rounds below the bound; the length of (0, 1e-15, 0, 0) is 1e-15 exactly.
    const HomVec4 just_below = HomVec4::init(0, std::nextafter(1e-15, 0.0), 0, 0);
    struct Row {
        HomVec4 v;
        double t;
        HomVec4 expected;
    };
    const Row rows[] = {
        {HomVec4::zero(), 1.0, p},
        {HomVec4::zero(), INF, p},
        {HomVec4::init(-0.0, 0, 0, -0.0), QNAN, p},
        {just_below, 1.0, p},
        {just_below, INF, p},
        {just_below, QNAN, p},
        // At the bound it moves by the angle 1e-15·1e15 = 1; from tools/reference/geodesic_values.py.
        {HomVec4::init(0, 1e-15, 0, 0), 1e15,
         HomVec4::init(0x1.4bf63460c6e41p-2, 0x1.aed548f090ceep-1, 0.0, 0x1.ba9d9b2bb3dadp-2)},
    };
    // The moving row uses cos 1 and sin 1: y is sin 1 because v/|v| = (0,1,0,0), while x and w are
    // 0.6·cos 1 and 0.8·cos 1.
    ASSERT_TRUE(libraryGives(std::cos(1.0), 0x1.14a280fb5068cp-1));
    ASSERT_TRUE(libraryGives(std::sin(1.0), 0x1.aed548f090ceep-1));
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << "|v| = " << row.v.norm() << ", t = " << row.t);
        expectSameBits(geodesicScaled(p, row.v, row.t), row.expected);
    }
}

TEST(GeodesicScaled, NaNVelocityPassesTheGuard) {
    // A NaN norm fails the below-bound comparison, so the guard does not return p, and the NaN
    // reaches every component.
    expectAllNaN(geodesicScaled(HomVec4::init(1, 0, 0, 0), HomVec4::init(0, QNAN, 0, 0), 1.0));
}

struct DistanceRow {
    double t;
    double expected;
};

// The distance to the nearer representative of the line, so it repeats with period π, e.g. 3π/4
// gives π − 3π/4 = π/4, and π and 2π give 0.
TEST(FsDistanceAlongGeodesic, KnownPointsExactly) {
    const std::vector<DistanceRow> rows = {
        {0.0, 0.0},
        {0.7853981633974483, 0.7853981633974483},
        {1.5707963267948966, 1.5707963267948966},
        {2.356194490192345, 0.7853981633974483},
        {std::numbers::pi, 0.0},
        {3.9269908169872414, 0.7853981633974483},  // 5π/4
        {2.0 * std::numbers::pi, 0.0},
        {-0.0, 0.0},
    };
    for (const DistanceRow& row : rows) {
        EXPECT_EQ(bits(fsDistanceAlongGeodesic(row.t)), bits(row.expected)) << "t = " << row.t;
    }
}

TEST(FsDistanceAlongGeodesic, StaysWithinQuarterTurnOfTheLine) {
    // Includes very large times, whose reduction against π must still land within [0, π/2].
    for (const double t : {0.3, 1.5, 1.6, 3.0, 4.0, 100.0, 1e10, 1e300}) {
        const double d = fsDistanceAlongGeodesic(t);
        EXPECT_GE(d, 0.0) << "t = " << t;
        EXPECT_LE(d, 1.5707963267948966) << "t = " << t;
    }
    // Past π/2 the shorter way round is the other representative: the double nearest π, less 2,
    // which is exact.
    EXPECT_EQ(bits(fsDistanceAlongGeodesic(2.0)), bits(0x1.243f6a8885a3p+0));
}

TEST(FsDistanceAlongGeodesic, IsEvenToTheLastBit) {
    // Negating t must give the same bits, so −0 yields +0 just as 0 does.
    for (const double t : {0.0, 1e-300, 0.1, 0.7853981633974483, 1.5707963267948966, 2.0, std::numbers::pi, 7.5, 1e10, 1e300}) {
        EXPECT_EQ(bits(fsDistanceAlongGeodesic(-t)), bits(fsDistanceAlongGeodesic(t))) << "t = " << t;
    }
}

TEST(FsDistanceAlongGeodesic, NonFiniteTimeGivesNaN) {
    // Infinities and NaN have no place on the line, so the result is NaN.
    for (const double t : {INF, -INF, QNAN}) EXPECT_TRUE(std::isnan(fsDistanceAlongGeodesic(t))) << "t = " << t;
}

}  // namespace
}  // namespace halvo_geodesic

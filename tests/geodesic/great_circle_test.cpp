#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "expect_vectors.hpp"
#include "halvo_geodesic/great_circle.hpp"

namespace halvo_geodesic {
namespace {

using testing::bits;
using testing::expectAllNaN;
using testing::expectSameBits;

constexpr double PI = 3.141592653589793;
constexpr double INF = std::numeric_limits<double>::infinity();
const double NaN = std::numeric_limits<double>::quiet_NaN();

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
        ASSERT_EQ(c.v.norm(), 1.0);
        expectSameBits(geodesicScaled(c.p, c.v, c.t), geodesicExact(c.p, c.v, c.t));
    }
}

TEST(GeodesicScaled, DoubleSpeedOverHalfTimeIsExactAtFullTime) {
    // 2·t and 1/2 are exact, so both reach the same point to the last bit.
    const HomVec4 p = HomVec4::init(1, 0, 0, 0);
    const HomVec4 scaled = geodesicScaled(p, HomVec4::init(0, 2, 0, 0), 0.7853981633974483);
    expectSameBits(scaled, geodesicExact(p, HomVec4::init(0, 1, 0, 0), 1.5707963267948966));
    EXPECT_EQ(scaled.x, std::cos(1.5707963267948966));
    EXPECT_EQ(scaled.y, 1.0);
}

TEST(GeodesicScaled, ScalesTheSineProductByTheReciprocalSpeed) {
    // Dividing by the speed instead, or fusing the sum, changes the last bit of some component.
    const HomVec4 p = HomVec4::init(0.43, -0.31, 0.57, 0.61);
    const HomVec4 v = HomVec4::init(0.7, 0.2, -0.1, -0.3);
    const double t = 0.9;
    const double speed = v.norm();
    const double ct = std::cos(speed * t);
    const double sn = std::sin(speed * t);
    const double inv_speed = 1.0 / speed;
    ASSERT_NE(bits((sn * v.w) * inv_speed), bits((sn * v.w) / speed));
    expectSameBits(geodesicScaled(p, v, t),
                   HomVec4::init((ct * p.x) + ((sn * v.x) * inv_speed), (ct * p.y) + ((sn * v.y) * inv_speed),
                                 (ct * p.z) + ((sn * v.z) * inv_speed), (ct * p.w) + ((sn * v.w) * inv_speed)));
}

TEST(GeodesicExact, RoundsEachProductOnItsOwn) {
    for (const Curve& c : unit_speed_curves) {
        const double ct = std::cos(c.t);
        const double st = std::sin(c.t);
        const HomVec4 expected = HomVec4::init((ct * c.p.x) + (st * c.v.x), (ct * c.p.y) + (st * c.v.y),
                                               (ct * c.p.z) + (st * c.v.z), (ct * c.p.w) + (st * c.v.w));
        expectSameBits(geodesicExact(c.p, c.v, c.t), expected);
    }
}

TEST(GeodesicExact, AtTimeZeroIsP) {
    for (const Curve& c : unit_speed_curves) expectSameBits(geodesicExact(c.p, c.v, 0.0), c.p);
}

TEST(GeodesicExact, DoesNotRestoreTheSphere) {
    const HomVec4 g = geodesicExact(HomVec4::init(1, 0, 0, 0), HomVec4::init(1, 0, 0, 0), 0.7853981633974483);
    EXPECT_NEAR(g.norm(), std::sqrt(2.0), 1e-15);
    EXPECT_EQ(g.y, 0.0);
}

TEST(GreatCircles, NonFiniteTimeGivesNaN) {
    const HomVec4 p = HomVec4::init(1, 0, 0, 0);
    const HomVec4 v = HomVec4::init(0, 1, 0, 0);
    for (const double t : {INF, -INF, NaN}) {
        expectAllNaN(geodesicExact(p, v, t));
        expectAllNaN(geodesicScaled(p, v, t));
    }
}

TEST(GeodesicScaled, SpeedBelowTheZeroBoundReturnsP) {
    const HomVec4 p = HomVec4::init(0.6, 0, 0, 0.8);
    const double just_below = std::nextafter(1e-15, 0.0);
    for (const HomVec4 v : {HomVec4::zero(), HomVec4::init(0, just_below, 0, 0), HomVec4::init(-0.0, 0, 0, -0.0)}) {
        for (const double t : {1.0, INF, NaN}) expectSameBits(geodesicScaled(p, v, t), p);
    }
}

TEST(GeodesicScaled, SpeedAtTheZeroBoundMoves) {
    const HomVec4 g = geodesicScaled(HomVec4::init(1, 0, 0, 0), HomVec4::init(0, 1e-15, 0, 0), 1e15);
    EXPECT_NEAR(g.x, std::cos(1.0), 1e-15);
    EXPECT_NEAR(g.y, std::sin(1.0), 1e-15);
}

TEST(GeodesicScaled, NaNVelocityPassesTheGuard) {
    expectAllNaN(geodesicScaled(HomVec4::init(1, 0, 0, 0), HomVec4::init(0, NaN, 0, 0), 1.0));
}

struct DistanceRow {
    double t;
    double expected;
};

TEST(FsDistanceAlongGeodesic, KnownPointsExactly) {
    const std::vector<DistanceRow> rows = {
        {0.0, 0.0},
        {0.7853981633974483, 0.7853981633974483},
        {1.5707963267948966, 1.5707963267948966},
        {2.356194490192345, 0.7853981633974483},
        {PI, 0.0},
        {3.9269908169872414, 0.7853981633974483},  // 5π/4
        {2.0 * PI, 0.0},
        {-0.0, 0.0},
    };
    for (const DistanceRow& row : rows) {
        EXPECT_EQ(bits(fsDistanceAlongGeodesic(row.t)), bits(row.expected)) << "t = " << row.t;
    }
}

TEST(FsDistanceAlongGeodesic, StaysWithinQuarterTurnOfTheLine) {
    for (const double t : {0.3, 1.5, 1.6, 3.0, 4.0, 100.0, 1e10, 1e300}) {
        const double d = fsDistanceAlongGeodesic(t);
        EXPECT_GE(d, 0.0) << "t = " << t;
        EXPECT_LE(d, 1.5707963267948966) << "t = " << t;
    }
    // Past π/2 the shorter way round is the other representative.
    EXPECT_EQ(bits(fsDistanceAlongGeodesic(2.0)), bits(PI - 2.0));
}

TEST(FsDistanceAlongGeodesic, IsEvenToTheLastBit) {
    for (const double t : {0.0, 1e-300, 0.1, 0.7853981633974483, 1.5707963267948966, 2.0, PI, 7.5, 1e10, 1e300}) {
        EXPECT_EQ(bits(fsDistanceAlongGeodesic(-t)), bits(fsDistanceAlongGeodesic(t))) << "t = " << t;
    }
}

TEST(FsDistanceAlongGeodesic, NonFiniteTimeGivesNaN) {
    for (const double t : {INF, -INF, NaN}) EXPECT_TRUE(std::isnan(fsDistanceAlongGeodesic(t))) << "t = " << t;
}

}  // namespace
}  // namespace halvo_geodesic

#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "expect_vectors.hpp"
#include "halvo_geodesic/great_circle.hpp"
#include "halvo_geodesic/tangent_maps.hpp"

namespace halvo_geodesic {
namespace {

using testing::expectAllNaN;
using testing::expectNear;
using testing::expectSameBits;

const double NaN = std::numeric_limits<double>::quiet_NaN();
const double SQRT_HALF = std::sqrt(0.5);

HomVec4 negated(HomVec4 a) { return HomVec4::init(-a.x, -a.y, -a.z, -a.w); }

struct AxisRow {
    HomVec4 p;
    HomVec4 expected;  // exact, signs of zero included
};

TEST(OrthogonalVelocity, TiesGoToTheFirstOfWXYZ) {
    const std::vector<AxisRow> rows = {
        // y and z tie at 0, y first; the removed parts are negative zeros.
        {HomVec4::init(0.6, 0, 0, 0.8), HomVec4::init(-0.0, 1, -0.0, -0.0)},
        // w ties with y and z and is tested first.
        {HomVec4::init(1, 0, 0, 0), HomVec4::init(-0.0, -0.0, -0.0, 1)},
        // x ties with z at 0, x first.
        {HomVec4::init(0, 0.6, 0, 0.8), HomVec4::init(1, -0.0, -0.0, -0.0)},
        // z alone is smallest.
        {HomVec4::init(0.6, 0.8, 0, 0.5), HomVec4::init(-0.0, -0.0, 1, -0.0)},
        // The zero vector: the w test holds and u already has length 1.
        {HomVec4::zero(), HomVec4::init(-0.0, -0.0, -0.0, 1)},
    };
    for (const AxisRow& row : rows) {
        SCOPED_TRACE(::testing::Message() << "p = (" << row.p.x << ", " << row.p.y << ", " << row.p.z << ", "
                                          << row.p.w << ")");
        expectSameBits(orthogonalVelocity(row.p), row.expected);
    }
}

struct ProjectionRow {
    HomVec4 p;
    HomVec4 u;  // e_k − p_k·p for the axis that should be chosen, before normalising
};

TEST(OrthogonalVelocity, RemovesThePartAlongPAndNormalises) {
    const std::vector<ProjectionRow> rows = {
        // All four tie: w.
        {HomVec4::init(0.5, 0.5, 0.5, 0.5), HomVec4::init(-0.25, -0.25, -0.25, 0.75)},
        // x and y tie below z and w: x; a negative component counts by its size.
        {HomVec4::init(0.1, -0.1, 0.7, 0.7), HomVec4::init(0.99, 0.01, -0.07, -0.07)},
        // The x test fails on az < ax: z.
        {HomVec4::init(0.5, 0.5, 0.1, 0.7), HomVec4::init(-0.05, -0.05, 0.99, -0.07)},
        // Length 2: not orthogonal to p, and said so by the result.
        {HomVec4::init(1, 1, 1, 1), HomVec4::init(-1, -1, -1, 0)},
    };
    for (const ProjectionRow& row : rows) {
        SCOPED_TRACE(::testing::Message() << "p = (" << row.p.x << ", " << row.p.y << ", " << row.p.z << ", "
                                          << row.p.w << ")");
        const HomVec4 v = orthogonalVelocity(row.p);
        expectNear(v, row.u.normalize(), 1e-15);
        EXPECT_NEAR(v.norm(), 1.0, 1e-15);
    }
    EXPECT_NEAR(orthogonalVelocity(HomVec4::init(1, 1, 1, 1)).dot(HomVec4::init(1, 1, 1, 1)), -std::sqrt(3.0), 1e-15);
}

TEST(OrthogonalVelocity, RoundsEachProductOnItsOwn) {
    // y is the smallest: u = (−p.y·p.x, 1 − p.y·p.y, −p.y·p.z, −p.y·p.w), normalised.
    const HomVec4 p = HomVec4::init(0.43, -0.23, 0.57, 0.61);
    const double m = -p.y;
    expectSameBits(orthogonalVelocity(p), HomVec4::init(m * p.x, 1.0 - (p.y * p.y), m * p.z, m * p.w).normalize());
}

TEST(OrthogonalVelocity, UnitInputGivesUnitTangent) {
    for (const HomVec4 p : {HomVec4::init(0.5, 0.5, 0.5, 0.5), HomVec4::init(0.1, 0.3, 0.7, 0.2).normalize(),
                            HomVec4::init(-0.9, 0.1, 0.2, -0.3).normalize()}) {
        const HomVec4 v = orthogonalVelocity(p);
        EXPECT_NEAR(p.dot(v), 0.0, 1e-15);
        EXPECT_NEAR(v.norm(), 1.0, 1e-15);
    }
}

TEST(OrthogonalVelocity, NaNComponentGivesNaN) {
    for (const HomVec4 p : {HomVec4::init(NaN, 0, 0, 1), HomVec4::init(0.6, 0, 0, NaN)}) {
        expectAllNaN(orthogonalVelocity(p));
    }
}

struct TransportRow {
    const char* what;
    HomVec4 p, v, w;
    double t;
    HomVec4 expected;
};

TEST(ParallelTransport, CarriesThePlanePartAndKeepsTheRest) {
    const HomVec4 p = HomVec4::init(1, 0, 0, 0);
    const HomVec4 v = HomVec4::init(0, 1, 0, 0);
    const HomVec4 p2 = HomVec4::init(0.5, 0.5, 0.5, 0.5);
    const HomVec4 v2 = HomVec4::init(SQRT_HALF, -SQRT_HALF, 0, 0);
    const double t = 0.9;
    const std::vector<TransportRow> rows = {
        {"w = p follows the geodesic", p2, v2, p2, t, geodesicExact(p2, v2, t)},
        {"w = v follows its velocity", p2, v2, v2, t,
         HomVec4::init((-std::sin(t) * 0.5) + (std::cos(t) * SQRT_HALF),
                       (-std::sin(t) * 0.5) - (std::cos(t) * SQRT_HALF), -std::sin(t) * 0.5, -std::sin(t) * 0.5)},
        {"t = 0 leaves w", p2, v2, HomVec4::init(0.3, -0.2, 0.9, 0.1), 0.0, HomVec4::init(0.3, -0.2, 0.9, 0.1)},
        {"mixed w turns its plane part", p, v, HomVec4::init(1, 1, 1, 0), 1.5707963267948966,
         HomVec4::init(-1, 1, 1, 0)},
        // Not orthonormal: the split is not orthogonal, and the length is not kept.
        {"v not orthogonal to p", p, HomVec4::init(0.6, 0.8, 0, 0), HomVec4::init(0, 1, 0, 0), 1.5707963267948966,
         HomVec4::init(-1.28, 0.36, 0, 0)},
    };
    for (const TransportRow& row : rows) {
        SCOPED_TRACE(row.what);
        expectNear(parallelTransport(row.p, row.v, row.w, row.t), row.expected, 1e-15);
    }
    EXPECT_NEAR(parallelTransport(p, HomVec4::init(0.6, 0.8, 0, 0), v, 1.5707963267948966).norm(), std::sqrt(1.768),
                1e-15);
}

TEST(ParallelTransport, RoundsAsGrouped) {
    const HomVec4 p = HomVec4::init(0.43, -0.31, 0.57, 0.61);
    const HomVec4 v = HomVec4::init(0.7, 0.2, -0.1, -0.3);
    const HomVec4 w = HomVec4::init(-0.9, 0.35, 0.15, 0.4);
    const double t = 0.83;
    const double ct = std::cos(t);
    const double st = std::sin(t);
    const double wp = w.dot(p);
    const double wv = w.dot(v);
    const double a = (wp * ct) - (wv * st);
    const double b = (wp * st) + (wv * ct);
    expectSameBits(parallelTransport(p, v, w, t),
                   HomVec4::init(((a * p.x) + (b * v.x)) + ((w.x - (wp * p.x)) - (wv * v.x)),
                                 ((a * p.y) + (b * v.y)) + ((w.y - (wp * p.y)) - (wv * v.y)),
                                 ((a * p.z) + (b * v.z)) + ((w.z - (wp * p.z)) - (wv * v.z)),
                                 ((a * p.w) + (b * v.w)) + ((w.w - (wp * p.w)) - (wv * v.w))));
}

TEST(ParallelTransport, WOrthogonalToThePlaneIsKeptExactly) {
    const HomVec4 p = HomVec4::init(1, 0, 0, 0);
    const HomVec4 v = HomVec4::init(0, 1, 0, 0);
    const HomVec4 w = HomVec4::init(0, 0, 1, -2);
    for (const double t : {1.0471975511965979, -5.0, 1e10}) expectSameBits(parallelTransport(p, v, w, t), w);
}

TEST(ParallelTransport, NaNAnywhereGivesNaN) {
    const HomVec4 p = HomVec4::init(1, 0, 0, 0);
    const HomVec4 v = HomVec4::init(0, 1, 0, 0);
    const HomVec4 w = HomVec4::init(0, 0, 1, 0);
    const HomVec4 nan = HomVec4::init(0, NaN, 0, 0);
    expectAllNaN(parallelTransport(p, v, w, NaN));
    expectAllNaN(parallelTransport(nan, v, w, 1.0));
    expectAllNaN(parallelTransport(p, nan, w, 1.0));
    expectAllNaN(parallelTransport(p, v, nan, 1.0));
}

TEST(ExpMap, ZeroVelocityStaysAtP) {
    const HomVec4 p = HomVec4::init(0.6, 0, 0, 0.8);
    expectSameBits(expMap(p, HomVec4::zero()), p);
}

TEST(ExpMap, IsTheScaledGeodesicAtUnitTime) {
    const HomVec4 p = HomVec4::init(0.6, 0, 0, 0.8);
    const HomVec4 v = HomVec4::init(0, 0.3, -0.4, 0);
    expectSameBits(expMap(p, v), geodesicScaled(p, v, 1.0));
}

TEST(LogMap, SamePointOrDegenerateInputGivesZero) {
    const HomVec4 p = HomVec4::init(1, 0, 0, 0);
    for (const HomVec4 q : {p, negated(p), HomVec4::init(2, 0, 0, 0), HomVec4::zero(),
                            HomVec4::init(0, 1e-16, 0, 0), HomVec4::init(0, NaN, 0, 0)}) {
        expectSameBits(logMap(p, q), HomVec4::zero());
    }
    expectSameBits(logMap(HomVec4::zero(), HomVec4::init(0, 1, 0, 0)), HomVec4::zero());
    expectSameBits(logMap(HomVec4::init(NaN, 0, 0, 0), HomVec4::init(0, 1, 0, 0)), HomVec4::zero());
}

struct LogRow {
    const char* what;
    HomVec4 q;
    HomVec4 expected_log;     // at p = (1, 0, 0, 0)
    HomVec4 expected_return;  // expMap(p, logMap(p, q)): q, or −q when p·q < 0
};

// p·q on both sides of 0, close to it and far from it.
TEST(LogMap, PointsToTheRepresentativeInPsHemisphere) {
    const HomVec4 p = HomVec4::init(1, 0, 0, 0);
    const double eps = 1e-9;
    const double lift = std::sqrt(1.0 - (eps * eps));
    const double d_06 = std::acos(0.6);
    const double d_eps = std::acos(eps);
    const std::vector<LogRow> rows = {
        {"p·q = 1/√2", HomVec4::init(SQRT_HALF, SQRT_HALF, 0, 0), HomVec4::init(0, 0.7853981633974483, 0, 0),
         HomVec4::init(SQRT_HALF, SQRT_HALF, 0, 0)},
        {"p·q = 0.6", HomVec4::init(0.6, 0.8, 0, 0), HomVec4::init(0, d_06, 0, 0), HomVec4::init(0.6, 0.8, 0, 0)},
        {"p·q = +ε", HomVec4::init(eps, lift, 0, 0), HomVec4::init(0, d_eps, 0, 0), HomVec4::init(eps, lift, 0, 0)},
        {"p·q = 0", HomVec4::init(0, 1, 0, 0), HomVec4::init(0, 1.5707963267948966, 0, 0),
         HomVec4::init(0, 1, 0, 0)},
        {"p·q = −ε", HomVec4::init(-eps, lift, 0, 0), HomVec4::init(0, -d_eps, 0, 0),
         HomVec4::init(eps, -lift, 0, 0)},
        {"p·q = −0.6", HomVec4::init(-0.6, 0.8, 0, 0), HomVec4::init(0, -d_06, 0, 0),
         HomVec4::init(0.6, -0.8, 0, 0)},
        {"p·q = −1/√2 in w", HomVec4::init(-SQRT_HALF, 0, 0, -SQRT_HALF), HomVec4::init(0, 0, 0, 0.7853981633974483),
         HomVec4::init(SQRT_HALF, 0, 0, SQRT_HALF)},
    };
    for (const LogRow& row : rows) {
        SCOPED_TRACE(row.what);
        const HomVec4 v = logMap(p, row.q);
        expectNear(v, row.expected_log, 1e-15);
        EXPECT_NEAR(p.dot(v), 0.0, 1e-15) << "tangent at p";
        EXPECT_NEAR(v.norm(), halvo_kernel::fsDistance(p, row.q), 1e-15) << "length d";
        expectNear(expMap(p, v), row.expected_return, 1e-15);
    }
}

TEST(LogMap, NonNegativeDotProductKeepsQInTheFormula) {
    // (d / sin d)·(q − cos d·p), to the last bit, on the unmended side.
    const HomVec4 p = HomVec4::init(0.43, -0.31, 0.57, 0.61);
    const HomVec4 q = HomVec4::init(0.7, 0.2, -0.1, 0.3);
    ASSERT_GE(p.dot(q), 0.0);
    const double d = halvo_kernel::fsDistance(p, q);
    const double scale = d / std::sin(d);
    const double cos_d = std::cos(d);
    expectSameBits(logMap(p, q), HomVec4::init(scale * (q.x - (cos_d * p.x)), scale * (q.y - (cos_d * p.y)),
                                               scale * (q.z - (cos_d * p.z)), scale * (q.w - (cos_d * p.w))));
}

}  // namespace
}  // namespace halvo_geodesic

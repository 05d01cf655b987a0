#include <cmath>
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
using testing::libraryGives;
using testing::QNAN;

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
    HomVec4 expected;  // (e_k − p_k·p)/|e_k − p_k·p| for the axis that should be chosen
};

TEST(OrthogonalVelocity, RemovesThePartAlongPAndNormalises) {
    // The true unit vectors (mpmath, by tools/reference/geodesic_values.py), to which the
    // rounded result comes within 1e-15.
    const std::vector<ProjectionRow> rows = {
        // All four tie: w; u = (−0.25, −0.25, −0.25, 0.75).
        {HomVec4::init(0.5, 0.5, 0.5, 0.5),
         HomVec4::init(-0.28867513459481287, -0.28867513459481287, -0.28867513459481287, 0.8660254037844386)},
        // x and y tie below z and w: x; a negative component counts by its size. u = (0.99, 0.01,
        // −0.07, −0.07).
        {HomVec4::init(0.1, -0.1, 0.7, 0.7),
         HomVec4::init(0.99498743710662, 0.01005037815259212, -0.07035264706814484, -0.07035264706814484)},
        // The x test fails on az < ax: z; u = (−0.05, −0.05, 0.99, −0.07).
        {HomVec4::init(0.5, 0.5, 0.1, 0.7),
         HomVec4::init(-0.050251890762960605, -0.050251890762960605, 0.99498743710662, -0.07035264706814484)},
        // Length 2: not orthogonal to p, and said so by the result; u = (−1, −1, −1, 0).
        {HomVec4::init(1, 1, 1, 1),
         HomVec4::init(-0.5773502691896257, -0.5773502691896257, -0.5773502691896257, 0.0)},
    };
    for (const ProjectionRow& row : rows) {
        SCOPED_TRACE(::testing::Message() << "p = (" << row.p.x << ", " << row.p.y << ", " << row.p.z << ", "
                                          << row.p.w << ")");
        const HomVec4 v = orthogonalVelocity(row.p);
        expectNear(v, row.expected, 1e-15);
        EXPECT_NEAR(v.norm(), 1.0, 1e-15);
    }
    EXPECT_NEAR(orthogonalVelocity(HomVec4::init(1, 1, 1, 1)).dot(HomVec4::init(1, 1, 1, 1)), -std::sqrt(3.0), 1e-15);
}

TEST(OrthogonalVelocity, RoundsEachProductOnItsOwn) {
    // y is the smallest: u = (−p.y·p.x, 1 − p.y·p.y, −p.y·p.z, −p.y·p.w), normalised. From
    // tools/reference/geodesic_values.py, which finds that fusing 1 − p.y·p.y, or a product with
    // 1/|u| for the divisions, changes the result.
    expectSameBits(orthogonalVelocity(HomVec4::init(0.43, -0.23, 0.57, 0.61)),
                   HomVec4::init(0x1.a103907e61fecp-4, 0x1.f32ef1b8ad47cp-1, 0x1.14649853c3ed5p-3, 0x1.27c9f859a4c3ap-3));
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
    for (const HomVec4 p : {HomVec4::init(QNAN, 0, 0, 1), HomVec4::init(0.6, 0, 0, QNAN)}) {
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
    // γ(t) and γ′(t) of the first two rows are the true values (mpmath, by
    // tools/reference/geodesic_values.py).
    const std::vector<TransportRow> rows = {
        {"w = p follows the geodesic", p2, v2, p2, t,
         HomVec4::init(0.8647007538188276, -0.24309078554816319, 0.3108049841353322, 0.3108049841353322)},
        {"w = v follows its velocity", p2, v2, v2, t,
         HomVec4::init(0.04788116900359977, -0.8312080786310831, -0.3916634548137417, -0.3916634548137417)},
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
    // cos t and sin t correctly rounded, the results from tools/reference/geodesic_values.py,
    // which finds that fusing a·p, b·v, w − wp·p or perp − wv·v changes one of the rows.
    struct Row {
        HomVec4 w;
        double t, cos_t, sin_t;
        HomVec4 expected;
    };
    const HomVec4 p = HomVec4::init(0.43, -0.31, 0.57, 0.61);
    const HomVec4 v = HomVec4::init(0.7, 0.2, -0.1, -0.3);
    const Row rows[] = {
        {HomVec4::init(0.3, -0.7, 0.45, 0.2), 0.83, 0x1.598950ccbd0c6p-1, 0x1.79d22403382e6p-1,
         HomVec4::init(0x1.2f1dfef547c24p-1, -0x1.0d3372ffba2c4p-1, 0x1.1a79ed199b20ep-2, -0x1.77bf8607d18bcp-4)},
        {HomVec4::init(0.9, 0.1, -0.3, 0.55), 2.2, -0x1.2d5004b88ad7p-1, 0x1.9df33d9aad708p-1,
         HomVec4::init(0x1.65c82d0a562b6p-4, 0x1.9fae2ff0f7412p-2, -0x1.f012be67857f8p-1, -0x1.6d3cfaeb920b8p-4)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << "t = " << row.t);
        ASSERT_TRUE(libraryGives(std::cos(row.t), row.cos_t));
        ASSERT_TRUE(libraryGives(std::sin(row.t), row.sin_t));
        expectSameBits(parallelTransport(p, v, row.w, row.t), row.expected);
    }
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
    const HomVec4 nan = HomVec4::init(0, QNAN, 0, 0);
    expectAllNaN(parallelTransport(p, v, w, QNAN));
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
                            HomVec4::init(0, 1e-16, 0, 0), HomVec4::init(0, QNAN, 0, 0)}) {
        expectSameBits(logMap(p, q), HomVec4::zero());
    }
    expectSameBits(logMap(HomVec4::zero(), HomVec4::init(0, 1, 0, 0)), HomVec4::zero());
    expectSameBits(logMap(HomVec4::init(QNAN, 0, 0, 0), HomVec4::init(0, 1, 0, 0)), HomVec4::zero());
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
    const double d_06 = 0x1.dac670561bb5p-1;   // acos 0.6, correctly rounded (mpmath)
    const double d_eps = 0x1.921fb53ff74e9p+0;  // acos 1e-9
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
    // (d / sin d)·(q − cos d·p), to the last bit, on the unmended side. d, cos d and sin d
    // correctly rounded, the result from tools/reference/geodesic_values.py, which finds that
    // fusing cos d·p into the difference changes it.
    const HomVec4 p = HomVec4::init(0.43, -0.31, 0.57, 0.61);
    const HomVec4 q = HomVec4::init(0.7, 0.2, -0.1, 0.3);
    ASSERT_GE(p.dot(q), 0.0);
    const double d = 0x1.165036adecee7p+0;
    ASSERT_TRUE(libraryGives(halvo_kernel::fsDistance(p, q), d));
    ASSERT_TRUE(libraryGives(std::cos(d), 0x1.dc2904cf37f45p-2));
    ASSERT_TRUE(libraryGives(std::sin(d), 0x1.c5476d0e6c31bp-1));
    expectSameBits(logMap(p, q),
                   HomVec4::init(0x1.3a663f4276148p-1, 0x1.b0c25537cda16p-2, -0x1.cb0a5495c1df6p-2, 0x1.48f3b30bab1f8p-6));
}

}  // namespace
}  // namespace halvo_geodesic

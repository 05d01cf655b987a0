#include <array>
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "bits.hpp"

namespace halvo_kernel::testing {
namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

TEST(HomVec4, ConstructorsHoldExactlyTheirValues) {
    expectSameBits(HomVec4::fromCartesian(3, 4, 5), HomVec4::init(3, 4, 5, 1));
    const HomVec4 zero = HomVec4::zero();
    for (const double component : {zero.x, zero.y, zero.z, zero.w}) EXPECT_EQ(bits(component), bits(+0.0));
}

TEST(HomVec4, DotSumsFromLeftToRight) {
    EXPECT_EQ(bits(HomVec4::init(1, 0, 0, 0).dot(HomVec4::init(1, 0, 0, 0))), bits(1.0));
    EXPECT_EQ(bits(HomVec4::init(1, 0, 0, 0).dot(HomVec4::init(0, 1, 0, 0))), bits(0.0));
    // The 1 added second is lost against 1e16; exact arithmetic gives 2, the reverse order 0.
    const HomVec4 a = HomVec4::init(1e16, 1, -1e16, 1);
    EXPECT_EQ(bits(a.dot(HomVec4::init(1, 1, 1, 1))), bits(1.0));
}

// u·u and v·w (u = 1 + 2⁻³⁰, v = 1 + 2⁻³¹, w = 1 + 2⁻²⁹ − 2⁻³¹) both round to 1 + 2⁻²⁹, so
// the separately rounded sum u·u − v·w is exactly 0. A build that fuses either product with the
// addition keeps that product's low bits and returns ±2⁻⁶⁰ or so instead. The two products
// differ, so the compiler cannot share one between them.
TEST(HomVec4, DotRoundsEachProductBeforeAdding) {
    volatile double opaque[] = {1.0 + 0x1p-30, 1.0 + 0x1p-31, (1.0 + 0x1p-29) - 0x1p-31};  // no folding
    const double u = opaque[0];
    const double v = opaque[1];
    const double w = opaque[2];
    EXPECT_EQ(bits(HomVec4::init(u, v, 0, 0).dot(HomVec4::init(u, -w, 0, 0))), bits(0.0));
}

TEST(HomVec4, NormIsNotRescaled) {
    struct Row {
        const char* name;
        HomVec4 v;
        double expected;
    };
    const Row rows[] = {
        {"zero vector", HomVec4::zero(), 0.0},
        {"3-4-5", HomVec4::init(3, 0, 0, 4), 5.0},
        {"sum of squares overflows", HomVec4::init(1e200, 0, 0, 0), inf},
        {"squares underflow to zero", HomVec4::init(1e-200, 0, 0, -1e-200), 0.0},
        {"infinite component", HomVec4::init(0, -inf, 1, 0), inf},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(bits(row.v.norm()), bits(row.expected));
    }
    EXPECT_TRUE(std::isnan(HomVec4::init(1, nan, 0, 0).norm()));
}

TEST(HomVec4, NormalizeDividesByTheNormOrFallsBackBelowTheZeroBound) {
    struct Row {
        const char* name;
        HomVec4 v;
        HomVec4 expected;
    };
    const Row rows[] = {
        {"3-0-0-4", HomVec4::init(3, 0, 0, 4), HomVec4::init(0.6, 0, 0, 0.8)},
        {"zero vector", HomVec4::zero(), HomVec4::init(0, 0, 0, 1)},
        {"norm just below 1e-15", HomVec4::init(std::nextafter(1e-15, 0.0), 0, 0, 0), HomVec4::init(0, 0, 0, 1)},
        {"norm exactly 1e-15", HomVec4::init(1e-15, 0, 0, 0), HomVec4::init(1, 0, 0, 0)},
        // An infinite norm is not caught: the zeros keep the signs of their components.
        {"overflowing norm", HomVec4::init(-1e200, 1, 0, -2), HomVec4::init(-0.0, 0.0, 0.0, -0.0)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        expectSameBits(row.v.normalize(), row.expected);
    }
    const HomVec4 n = HomVec4::init(1, 2, nan, 4).normalize();
    for (const double component : {n.x, n.y, n.z, n.w}) EXPECT_TRUE(std::isnan(component));
}

TEST(HomVec4, Cartesian3DividesByWOrGivesTheDirectionNearInfinity) {
    struct Row {
        const char* name;
        HomVec4 v;
        std::array<double, 3> expected;
    };
    const Row rows[] = {
        {"w = 1", HomVec4::init(3, 4, 5, 1), {3, 4, 5}},
        {"w = 2", HomVec4::init(2, 4, 6, 2), {1, 2, 3}},
        {"negative w", HomVec4::init(2, 4, 6, -2), {-1, -2, -3}},
        {"|w| = W_EPS divides", HomVec4::init(1, 2, 2, 1e-6), {1e6, 2e6, 2e6}},
        {"w = -W_EPS divides", HomVec4::init(1, 2, 2, -1e-6), {-1e6, -2e6, -2e6}},
        {"w just below W_EPS", HomVec4::init(1, 2, 2, std::nextafter(1e-6, 0.0)),
         {0.33333333333331483, 0.6666666666666297, 0.6666666666666297}},
        {"w = 1e-7", HomVec4::init(1, 2, 2, 1e-7), {0.33333333333333315, 0.6666666666666663, 0.6666666666666663}},
        {"w = 0", HomVec4::init(1, 2, 2, 0), {1.0 / 3.0, 2.0 / 3.0, 2.0 / 3.0}},
        {"w = -0", HomVec4::init(1, 2, 2, -0.0), {1.0 / 3.0, 2.0 / 3.0, 2.0 / 3.0}},
        {"zero vector", HomVec4::zero(), {0, 0, 0}},
        {"below the zero bound", HomVec4::init(-1e-16, 0, 0, 1e-17), {0, 0, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::array<double, 3> c = row.v.cartesian3();
        for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(bits(c[i]), bits(row.expected[i])) << "component " << i;
    }
    for (const double component : HomVec4::init(1, 2, 3, nan).cartesian3()) EXPECT_TRUE(std::isnan(component));
}

}  // namespace
}  // namespace halvo_kernel::testing

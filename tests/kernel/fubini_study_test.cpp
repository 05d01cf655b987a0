/*
 * Tests fsDistance, which is the arc cosine of |a·b| / (|a|·|b|) with the ratio clamped to 1, and
 * which gives 0 when either norm is below 1e-15. Also tests the world-sphere conversions
 * wFromDistance and sFromW against the radius R. Known rows are checked in both argument orders. A
 * seeded run then compares the function bit for bit with those steps done one by one through
 * HomVec4.norm and HomVec4.dot.
 */
#include <cmath>
#include <limits>
#include <numbers>

#include <gtest/gtest.h>

#include "bits.hpp"
#include "seeded_values.hpp"

namespace halvo_kernel::testing {
namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
// R_ZALORN_KM times 1000, so the radius and every distance below are in metres.
constexpr double R = R_ZALORN_KM * 1000.0;

TEST(FubiniStudy, DistanceKnownValuesInBothOrders) {
    struct Row {
        const char* name;
        HomVec4 a;
        HomVec4 b;
        double expected;
    };
    // Normalised first, so that the antipode's ratio comes out exactly 1 and its distance exactly
    // 0.
    const HomVec4 e = HomVec4::init(1, 0, 0, 1).normalize();
    // A zero vector falls under the 1e-15 bound and gives 0. A NaN or infinite component gives a
    // NaN ratio, which the clamp turns into 1 and so a distance of 0: inf·0 in the dot product
    // already yields NaN.
    const Row rows[] = {
        // The ratio rounds to 1 − 2⁻⁵², which the arc cosine turns into about 2.1e-8.
        {"(1, 0, 0, 1) with itself", HomVec4::init(1, 0, 0, 1), HomVec4::init(1, 0, 0, 1), 2.1073424255447017e-08},
        {"(1, 0, 0, 1) with its negation", HomVec4::init(1, 0, 0, 1), HomVec4::init(-1, 0, 0, -1), 2.1073424255447017e-08},
        {"normalised antipodes: ratio exactly 1", e, HomVec4::init(-e.x, 0, 0, -e.w), 0.0},
        {"orthogonal", HomVec4::init(1, 0, 0, 0), HomVec4::init(0, 1, 0, 0), 1.5707963267948966},
        {"norm exactly 1e-15 is measured", HomVec4::init(1e-15, 0, 0, 0), HomVec4::init(0, 1, 0, 0), 1.5707963267948966},
        {"norm just below 1e-15", HomVec4::init(std::nextafter(1e-15, 0.0), 0, 0, 0), HomVec4::init(0, 1, 0, 0), 0.0},
        {"zero vector", HomVec4::zero(), HomVec4::init(1, 2, 3, 4), 0.0},
        {"NaN component", HomVec4::init(0, nan, 0, 1), HomVec4::init(1, 0, 0, 0), 0.0},
        {"infinite component", HomVec4::init(inf, 0, 0, 1), HomVec4::init(0, 1, 0, 0), 0.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Both orders must give the same bits, so the function is symmetric exactly, not just
        // within rounding.
        EXPECT_EQ(bits(fsDistance(row.a, row.b)), bits(row.expected));
        EXPECT_EQ(bits(fsDistance(row.b, row.a)), bits(row.expected));
    }
}

TEST(FubiniStudy, DistanceIgnoresScaleAndSign) {
    const HomVec4 a = HomVec4::init(1, 2, 3, 4);
    const HomVec4 b = HomVec4::init(2, -1, 0.5, 3);
    const double d = fsDistance(a, b);
    // Scaling a by −7 and b by 0.25 changes the sign and size of the dot product and the norms.
    // The absolute value and the division cancel both, leaving only rounding.
    EXPECT_NEAR(fsDistance(HomVec4::init(-7, -14, -21, -28), b), d, 1e-15);
    EXPECT_NEAR(fsDistance(a, HomVec4::init(0.5, -0.25, 0.125, 0.75)), d, 1e-15);
}

// The distance forms both norms in one lane pair; that must be the steps as written, with
// HomVec4.norm and HomVec4.dot, bit for bit. The seeded vectors bring zeros of both signs,
// infinities, NaN, subnormals (norms below the zero bound) and values whose squares overflow.
TEST(FubiniStudy, DistanceIsTheStepsAsWritten) {
    SeededValues values(103);
    for (int n = 0; n < 20000; ++n) {
        const HomVec4 a = values.vector();
        const HomVec4 b = values.vector();
        const double n1 = a.norm();
        const double n2 = b.norm();
        double expected = 0.0;
        // Written as a negated test so that NaN norms do not take the zero branch; they reach the
        // ratio, where the clamp below catches them.
        if (!(n1 < 1e-15 || n2 < 1e-15)) {
            const double d = std::fabs(a.dot(b)) / (n1 * n2);
            // Rounding can push the ratio just above 1; clamping keeps the arc cosine from
            // returning NaN there.
            expected = std::acos(std::isnan(d) || d > 1.0 ? 1.0 : d);
        }
        ASSERT_EQ(bits(fsDistance(a, b)), bits(expected))
            << "(" << a.x << ", " << a.y << ", " << a.z << ", " << a.w << ") and (" << b.x << ", " << b.y << ", "
            << b.z << ", " << b.w << ")";
    }
}

TEST(WorldSphere, WFromDistance) {
    // A distance of 0 maps to W = 1 and 2πR to W = −1, and the sign of the distance does not
    // matter. A zero radius gives NaN.
    EXPECT_EQ(bits(wFromDistance(0.0, R)), bits(1.0));
    EXPECT_EQ(bits(wFromDistance((2.0 * std::numbers::pi) * R, R)), bits(-1.0));
    EXPECT_EQ(bits(wFromDistance(-1234.5, R)), bits(wFromDistance(1234.5, R)));
    EXPECT_TRUE(std::isnan(wFromDistance(1000.0, 0.0)));
    EXPECT_TRUE(std::isnan(wFromDistance(0.0, 0.0)));
}

TEST(WorldSphere, SFromWClampsW) {
    struct Row {
        const char* name;
        double W;
        double expected;
    };
    // W is clamped into [−1, 1] and a NaN W counts as 1. W = 0 gives πR and W = −1 gives 2πR.
    const Row rows[] = {
        {"W = 1", 1.0, 0.0},
        {"W above 1", 1.5, 0.0},
        {"NaN W", nan, 0.0},
        {"W = 0: a quarter turn", 0.0, std::numbers::pi * R},
        {"W = -1", -1.0, (2.0 * R) * std::numbers::pi},
        {"W below -1", -3.0, (2.0 * R) * std::numbers::pi},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(bits(sFromW(row.W, R)), bits(row.expected));
    }
    // The clamp covers W only, so a NaN radius still gives NaN.
    EXPECT_TRUE(std::isnan(sFromW(0.5, nan)));
}

TEST(WorldSphere, RoundTripRecoversTheDistance) {
    const double s_back = sFromW(wFromDistance(1000.0, R), R);
    // The tolerance absorbs the rounding of the two conversions in turn.
    EXPECT_NEAR(s_back, 1000.0, 5e-5);
}

}  // namespace
}  // namespace halvo_kernel::testing

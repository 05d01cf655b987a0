/*
 * Checks the projective comparisons on HomVec4, where nonzero multiples of either sign count as
 * one point, so isSamePoint and isAntipodalTo run over one shared table of pairs. pickBestCard is
 * checked on its choice of the largest-magnitude component. The rows fix the edge cases: how
 * strict the tolerance is, vectors too short to compare, NaN and infinite components, and
 * tie-breaking.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "bits.hpp"

namespace halvo_kernel::testing {
namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

struct SamePointRow {
    const char* name;
    HomVec4 a;
    HomVec4 b;
    // tol bounds the accepted misalignment, and the test is strict, so tol 0 refuses even a vector
    // paired with itself; at tol 1e-8 a vector as short as 1e-9 is refused too.
    double tol;
    bool expected;
};

const HomVec4 p = HomVec4::init(1, 2, 3, 4);

// At tol 1e-8 a turn of 1e-4 radians still counts as the same point and 2e-4 does not, which
// brackets the accepted angle. The 0/0 from two zero vectors, and any NaN or ∞ component, give
// false rather than true.
const SamePointRow same_point_rows[] = {
    {"v and -v", HomVec4::init(1, 0, 0, 0), HomVec4::init(-1, 0, 0, 0), 1e-8, true},
    {"p and 3p", p, HomVec4::init(3, 6, 9, 12), 1e-8, true},
    {"p and -2.5p", p, HomVec4::init(-2.5, -5, -7.5, -10), 1e-8, true},
    {"1e-4 rad apart", HomVec4::init(1, 0, 0, 0), HomVec4::init(std::cos(1e-4), std::sin(1e-4), 0, 0), 1e-8, true},
    {"2e-4 rad apart", HomVec4::init(1, 0, 0, 0), HomVec4::init(std::cos(2e-4), std::sin(2e-4), 0, 0), 1e-8, false},
    {"itself with tol 0: the test is strict", HomVec4::init(1, 0, 0, 0), HomVec4::init(1, 0, 0, 0), 0.0, false},
    {"shorter than tol", HomVec4::init(1e-9, 0, 0, 0), HomVec4::init(1e-9, 0, 0, 0), 1e-8, false},
    {"second shorter than tol", HomVec4::init(1, 0, 0, 0), HomVec4::init(1e-9, 0, 0, 0), 1e-8, false},
    {"zero vector, tol 0", HomVec4::zero(), HomVec4::init(1, 0, 0, 0), 0.0, false},
    {"two zero vectors, tol 0 (0/0)", HomVec4::zero(), HomVec4::zero(), 0.0, false},
    {"NaN component", HomVec4::init(1, nan, 0, 0), HomVec4::init(1, 0, 0, 0), 1e-8, false},
    {"NaN component second", HomVec4::init(1, 0, 0, 0), HomVec4::init(1, 0, 0, nan), 1e-8, false},
    {"infinite component", HomVec4::init(inf, 0, 0, 0), HomVec4::init(1, 0, 0, 0), 1e-8, false},
    {"other point", p, HomVec4::init(1, 2, 3, 5), 1e-8, false},
};

TEST(ProjectiveEquality, IsSamePoint) {
    for (const SamePointRow& row : same_point_rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.a.isSamePoint(row.b, row.tol), row.expected);
    }
}

// Negation leaves both norms and |a·b| as they are, so the answer is isSamePoint's.
TEST(ProjectiveEquality, IsAntipodalToAnswersLikeIsSamePoint) {
    // p counts as antipodal to itself as well as to −p, since a point and its negation are the
    // same projective point here.
    EXPECT_TRUE(p.isAntipodalTo(HomVec4::init(-1, -2, -3, -4), 1e-8));
    EXPECT_TRUE(p.isAntipodalTo(p, 1e-8));
    EXPECT_FALSE(p.isAntipodalTo(HomVec4::init(1, 2, 3, 5), 1e-8));
    for (const SamePointRow& row : same_point_rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.a.isAntipodalTo(row.b, row.tol), row.expected);
    }
}

TEST(ProjectiveEquality, PickBestCardTakesTheLargestComponentTiesToTheEarlier) {
    struct Row {
        const char* name;
        HomVec4 v;
        AffineCard expected;
    };
    // Ties go to the card met first in the order w, x, y, z, so equal magnitudes everywhere give
    // UW and an x–y tie gives UX. The NaN rows fix which card each placement of a NaN yields.
    const Row rows[] = {
        {"zero vector", HomVec4::zero(), AffineCard::UW},
        {"all equal", HomVec4::init(1, 1, 1, 1), AffineCard::UW},
        {"w ties the largest", HomVec4::init(1, 3, 3, -3), AffineCard::UW},
        {"x and y tie", HomVec4::init(2, 2, 1, 1), AffineCard::UX},
        {"y and z tie", HomVec4::init(1, 2, 2, 1), AffineCard::UY},
        {"sign does not matter", HomVec4::init(-5, 1, 1, 1), AffineCard::UX},
        {"z largest", HomVec4::init(1, 1, -7, 1), AffineCard::UZ},
        {"NaN w loses", HomVec4::init(1, 1, 1, nan), AffineCard::UX},
        {"NaN x leaves UY", HomVec4::init(nan, 1, 1, 1), AffineCard::UY},
        {"NaN x, |z| > |y|", HomVec4::init(nan, 1, 2, 1), AffineCard::UZ},
        {"NaN y", HomVec4::init(1, nan, 1, 1), AffineCard::UZ},
        {"NaN z", HomVec4::init(1, 1, nan, 1), AffineCard::UZ},
        {"all NaN", HomVec4::init(nan, nan, nan, nan), AffineCard::UZ},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.v.pickBestCard(), row.expected);
    }
}

}  // namespace
}  // namespace halvo_kernel::testing

/*
 * Checks the dot product on equal and orthogonal unit vectors, and that isSamePoint and
 * isAntipodalTo treat v and −v as one point while rejecting a nearby vector. It also checks that
 * pickBestCard picks the chart of the largest |component|.
 */
#include "halvo_kernel/homvec4.hpp"
#include "platform/platform.hpp"

namespace halvo_kernel {

HALVO_CHECK_CASE(caseHomVec4DotSamePoint, "halvo_kernel.test.HomVec4: dot product and isSamePoint") {
    const HomVec4 a = HomVec4::init(1, 0, 0, 0);
    const HomVec4 b = HomVec4::init(1, 0, 0, 0);
    HALVO_TRY(halvo_platform::expectApproxEqAbs(a.dot(b), 1.0, 1e-10));
    const HomVec4 c = HomVec4::init(0, 1, 0, 0);
    HALVO_TRY(halvo_platform::expectApproxEqAbs(a.dot(c), 0.0, 1e-10));
    const HomVec4 neg_a = HomVec4::init(-1, 0, 0, 0);
    // isSamePoint compares |cos θ|, so a and −a count as one point.
    HALVO_TRY(halvo_platform::expectTrue(a.isSamePoint(neg_a, 1e-8)));
    return {};
}

HALVO_CHECK_CASE(caseHomVec4Antipodal, "halvo_kernel.test.HomVec4: antipodal check Z/2Z") {
    const HomVec4 p = HomVec4::init(1, 2, 3, 4);
    const HomVec4 neg_p = HomVec4::init(-1, -2, -3, -4);
    // isAntipodalTo negates neg_p back to p, and p matches itself.
    HALVO_TRY(halvo_platform::expectTrue(p.isAntipodalTo(neg_p, 1e-8)));
    // |cos θ| = 34/√(30·39), about 0.99: far from one point.
    const HomVec4 other = HomVec4::init(1, 2, 3, 5);
    HALVO_TRY(halvo_platform::expectTrue(!p.isAntipodalTo(other, 1e-8)));
    return {};
}

HALVO_CHECK_CASE(caseHomVec4AffineCard, "halvo_kernel.test.HomVec4: affine card selection") {
    // |w| = 4 is the largest.
    HALVO_TRY(halvo_platform::expectTrue(HomVec4::init(1, 2, 3, 4).pickBestCard() == AffineCard::UW));
    // |x| = 5 beats w = 1, which wins only when it is at least every other component.
    HALVO_TRY(halvo_platform::expectTrue(HomVec4::init(5, 1, 1, 1).pickBestCard() == AffineCard::UX));
    HALVO_TRY(halvo_platform::expectTrue(HomVec4::init(1, 6, 1, 1).pickBestCard() == AffineCard::UY));
    // z = 7 is the largest; the UZ branch is the one left when w, x and y all lose.
    HALVO_TRY(halvo_platform::expectTrue(HomVec4::init(1, 1, 7, 1).pickBestCard() == AffineCard::UZ));
    return {};
}

}  // namespace halvo_kernel

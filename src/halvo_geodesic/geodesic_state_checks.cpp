/*
 * Checks that renormalizeOnS3 turns a state with |q| just over 1 into one with a unit position. It
 * also checks that the returned velocity is orthogonal to that position, both within 1e-10.
 */
#include "halvo_geodesic/geodesic_state.hpp"
#include "platform/platform.hpp"

namespace halvo_geodesic {

HALVO_CHECK_CASE(caseRenormalizeOnS3Restores, "halvo_geodesic.test.Geodesic: renormalize on S³") {
    constexpr GeodesicState bad_state = GeodesicState::init({1.01, 0.02, 0.01, 0.01}, {0.0, 1.0, 0.0, 0.0});
    const GeodesicState fixed = renormalizeOnS3(bad_state);
    const HomVec4 q = fixed.pos();
    HALVO_TRY(halvo_platform::expectApproxEqAbs(q.norm(), 1.0, 1e-10));
    const HomVec4 v = fixed.vel();
    HALVO_TRY(halvo_platform::expectApproxEqAbs(q.dot(v), 0.0, 1e-10));
    return {};
}

}  // namespace halvo_geodesic

/*
 * Checks orthogonalVelocity, parallelTransport and the exp/log pair on S³ at points chosen so the
 * expected answers are exact or nearly so.
 */
#include "halvo_geodesic/tangent_maps.hpp"
#include "platform/platform.hpp"

namespace halvo_geodesic {

HALVO_CHECK_CASE(caseOrthogonalVelocityIsOrthogonal, "halvo_geodesic.test.Geodesic: orthogonal velocity ⟂ p") {
    const HomVec4 p = HomVec4::init(0.6, 0.0, 0.0, 0.8);
    // Here the w component is the largest and y and z tie at 0, so the y axis is chosen and the
    // result is (0, 1, 0, 0) up to signed zeros.
    const HomVec4 v = orthogonalVelocity(p);
    HALVO_TRY(halvo_platform::expectApproxEqAbs(p.dot(v), 0.0, 1e-8));
    HALVO_TRY(halvo_platform::expectApproxEqAbs(v.norm(), 1.0, 1e-8));
    return {};
}

HALVO_CHECK_CASE(caseParallelTransportPreservesNorm,
                 "halvo_geodesic.test.Geodesic: parallel transport preserves norm") {
    const HomVec4 p = HomVec4::init(1.0, 0.0, 0.0, 0.0);
    const HomVec4 v = HomVec4::init(0.0, 1.0, 0.0, 0.0);
    const HomVec4 w = HomVec4::init(0.0, 0.0, 1.0, 0.0);
    // w is orthogonal to both p and v, so wp = wv = 0 and w comes back unchanged; the component
    // checks rely on that.
    const HomVec4 w_transported = parallelTransport(p, v, w, 1.0471975511965979);
    HALVO_TRY(halvo_platform::expectApproxEqAbs(w_transported.norm(), w.norm(), 1e-10));
    HALVO_TRY(halvo_platform::expectApproxEqAbs(w_transported.x, w.x, 1e-10));
    HALVO_TRY(halvo_platform::expectApproxEqAbs(w_transported.y, w.y, 1e-10));
    HALVO_TRY(halvo_platform::expectApproxEqAbs(w_transported.z, w.z, 1e-10));
    HALVO_TRY(halvo_platform::expectApproxEqAbs(w_transported.w, w.w, 1e-10));
    return {};
}

HALVO_CHECK_CASE(caseExpLogRoundTrip, "halvo_geodesic.test.Geodesic: exp/log round-trip") {
    const HomVec4 p = HomVec4::init(1.0, 0.0, 0.0, 0.0);
    const HomVec4 q = HomVec4::init(0.0, 1.0, 0.0, 0.0);
    // With p·q = 0, d = acos(0) and sin d = 1, so v ≈ d·q; only x and y are compared afterwards.
    const HomVec4 v = logMap(p, q);
    const HomVec4 q_back = expMap(p, v);
    HALVO_TRY(halvo_platform::expectApproxEqAbs(q_back.x, q.x, halvo_kernel::W_EPS));
    HALVO_TRY(halvo_platform::expectApproxEqAbs(q_back.y, q.y, halvo_kernel::W_EPS));
    return {};
}

}  // namespace halvo_geodesic

/*
 * Checks the RK4 integrator against the closed-form great circle: a unit-speed geodesic starting
 * at (1, 0, 0, 0) with velocity (0, 1, 0, 0) is integrated, and its final position is compared
 * component by component with geodesicExact at the same time.
 */
#include <cstdint>
#include <memory_resource>

#include "halvo_geodesic/great_circle.hpp"
#include "halvo_geodesic/rk4.hpp"
#include "platform/platform.hpp"

namespace halvo_geodesic {

HALVO_CHECK_CASE(caseRk4VsExactSolution, "halvo_geodesic.test.Geodesic: RK4 vs exact solution") {
    const HomVec4 p = HomVec4::init(1.0, 0.0, 0.0, 0.0);
    const HomVec4 v = HomVec4::init(0.0, 1.0, 0.0, 0.0);
    const GeodesicState y0 = GeodesicState::fromHomVec4(p, v);
    const std::uint32_t n_steps = 100;

    // Releasing the arena on every way out of the case frees the trajectory with it.
    std::pmr::monotonic_buffer_resource arena{&halvo_platform::testAllocator()};
    // The run goes from t = 0 in 100 equal steps of h ≈ 0.00785, and the trajectory is allocated
    // from the arena.
    const auto trajectory = rk4Integrate(freeGeodesicRhs, 0.0, 0.7853981633974483, y0, n_steps, arena);
    HALVO_TRY(trajectory);

    // Index n_steps is the last of the n_steps + 1 states; only its position is compared, not its
    // velocity.
    const GeodesicState rk4_result = (*trajectory)[n_steps];
    const HomVec4 exact_result = geodesicExact(p, v, 0.7853981633974483);
    const HomVec4 rk4_pos = rk4_result.pos();
    HALVO_TRY(halvo_platform::expectApproxEqAbs(rk4_pos.x, exact_result.x, halvo_kernel::W_EPS));
    HALVO_TRY(halvo_platform::expectApproxEqAbs(rk4_pos.y, exact_result.y, halvo_kernel::W_EPS));
    HALVO_TRY(halvo_platform::expectApproxEqAbs(rk4_pos.z, exact_result.z, halvo_kernel::W_EPS));
    HALVO_TRY(halvo_platform::expectApproxEqAbs(rk4_pos.w, exact_result.w, halvo_kernel::W_EPS));
    return {};
}

}  // namespace halvo_geodesic

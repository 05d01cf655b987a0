#include "halvo_geodesic/check_cases.hpp"

#include <array>

namespace halvo_geodesic {

// Cases are defined beside the code they check; this table fixes their run order.
extern const halvo_platform::CheckCase exactSolutionStaysOnS3;
extern const halvo_platform::CheckCase gammaAtZeroIsP;
extern const halvo_platform::CheckCase gammaAtHalfPiIsV;
extern const halvo_platform::CheckCase gammaAtPiIsAntipodal;
extern const halvo_platform::CheckCase fsDistanceAlongGeodesicValues;
extern const halvo_platform::CheckCase orthogonalVelocityIsOrthogonal;
extern const halvo_platform::CheckCase rk4VsExactSolution;
extern const halvo_platform::CheckCase parallelTransportPreservesNorm;
extern const halvo_platform::CheckCase expLogRoundTrip;
extern const halvo_platform::CheckCase renormalizeOnS3Restores;

halvo_platform::CaseTable checkCases() {
    static constexpr std::array<const halvo_platform::CheckCase*, 10> cases{
        &exactSolutionStaysOnS3,
        &gammaAtZeroIsP,
        &gammaAtHalfPiIsV,
        &gammaAtPiIsAntipodal,
        &fsDistanceAlongGeodesicValues,
        &orthogonalVelocityIsOrthogonal,
        &rk4VsExactSolution,
        &parallelTransportPreservesNorm,
        &expLogRoundTrip,
        &renormalizeOnS3Restores,
    };
    return cases;
}

}  // namespace halvo_geodesic

#include "halvo_geodesic/check_cases.hpp"

namespace halvo_geodesic {

// Cases are defined beside the code they check; this table fixes their run order.
extern const halvo_platform::CheckCase caseExactSolutionStaysOnS3;
extern const halvo_platform::CheckCase caseGammaAtZeroIsP;
extern const halvo_platform::CheckCase caseGammaAtHalfPiIsV;
extern const halvo_platform::CheckCase caseGammaAtPiIsAntipodal;
extern const halvo_platform::CheckCase caseFsDistanceAlongGeodesicValues;
extern const halvo_platform::CheckCase caseOrthogonalVelocityIsOrthogonal;
extern const halvo_platform::CheckCase caseRk4VsExactSolution;
extern const halvo_platform::CheckCase caseParallelTransportPreservesNorm;
extern const halvo_platform::CheckCase caseExpLogRoundTrip;
extern const halvo_platform::CheckCase caseRenormalizeOnS3Restores;

halvo_platform::CaseTable checkCases() {
    // The compiler counts the entries, so the table holds no null pointer.
    static constexpr const halvo_platform::CheckCase* cases[] = {
        &caseExactSolutionStaysOnS3,
        &caseGammaAtZeroIsP,
        &caseGammaAtHalfPiIsV,
        &caseGammaAtPiIsAntipodal,
        &caseFsDistanceAlongGeodesicValues,
        &caseOrthogonalVelocityIsOrthogonal,
        &caseRk4VsExactSolution,
        &caseParallelTransportPreservesNorm,
        &caseExpLogRoundTrip,
        &caseRenormalizeOnS3Restores,
    };
    return cases;
}

}  // namespace halvo_geodesic

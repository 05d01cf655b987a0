/*
 * Declares the kernel's check cases by name and gathers their addresses into one constexpr array,
 * which checkCases returns as a halvo_platform::CaseTable.
 */
#include "halvo_kernel/check_cases.hpp"

namespace halvo_kernel {

// Cases are defined beside the code they check; this table fixes their run order.
extern const halvo_platform::CheckCase caseHomVec4Constructors;
// Each name must match a case defined elsewhere; a declaration with no definition fails at link
// time, because its address is taken below.
extern const halvo_platform::CheckCase caseHomVec4Normalization;
extern const halvo_platform::CheckCase caseHomVec4DotSamePoint;
extern const halvo_platform::CheckCase caseHomVec4Antipodal;
extern const halvo_platform::CheckCase caseHomVec4AffineCard;
extern const halvo_platform::CheckCase caseFubiniStudyKnownValues;
extern const halvo_platform::CheckCase casePGL4IdentityAction;
extern const halvo_platform::CheckCase casePGL4Determinant;
extern const halvo_platform::CheckCase casePGL4TranslationScale;
extern const halvo_platform::CheckCase casePGL4NewtonSchulz;
extern const halvo_platform::CheckCase casePGL4NormalizeDet;
extern const halvo_platform::CheckCase casePGL4RotationNorm;
extern const halvo_platform::CheckCase caseSimdDotNormalize;
extern const halvo_platform::CheckCase caseCordicInvSqrt;
extern const halvo_platform::CheckCase caseResonanceAntisymmetric;
extern const halvo_platform::CheckCase caseProjectorIdempotent;
extern const halvo_platform::CheckCase caseDeformedProductAtZero;
extern const halvo_platform::CheckCase caseWorldSphereRoundTrip;
extern const halvo_platform::CheckCase casePGL4FromHomogeneous;

// The nineteen entries follow the order of the declarations above. A new case needs both a
// declaration and an entry here, or it is left out of the table.
halvo_platform::CaseTable checkCases() {
    // The compiler counts the entries, so the table holds no null pointer.
    static constexpr const halvo_platform::CheckCase* cases[] = {
        &caseHomVec4Constructors,
        &caseHomVec4Normalization,
        &caseHomVec4DotSamePoint,
        &caseHomVec4Antipodal,
        &caseHomVec4AffineCard,
        &caseFubiniStudyKnownValues,
        &casePGL4IdentityAction,
        &casePGL4Determinant,
        &casePGL4TranslationScale,
        &casePGL4NewtonSchulz,
        &casePGL4NormalizeDet,
        &casePGL4RotationNorm,
        &caseSimdDotNormalize,
        &caseCordicInvSqrt,
        &caseResonanceAntisymmetric,
        &caseProjectorIdempotent,
        &caseDeformedProductAtZero,
        &caseWorldSphereRoundTrip,
        &casePGL4FromHomogeneous,
    };
    // cases has static storage, so it outlives every call to checkCases.
    return cases;
}

}  // namespace halvo_kernel

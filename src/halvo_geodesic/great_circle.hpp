// Great circles of S³ in closed form, and the projective distance travelled along them.
#pragma once

#include "halvo_kernel/halvo_kernel.hpp"

namespace halvo_geodesic {

using halvo_kernel::HomVec4;

// γ(t) = cos t·p + sin t·v: the unit-speed great circle through p with initial velocity v.
HomVec4 geodesicExact(HomVec4 p, HomVec4 v, double t);

// The great circle through p with initial velocity v of any length; p when |v| is below 1e-15.
HomVec4 geodesicScaled(HomVec4 p, HomVec4 v, double t);

// acos|p·γ(t)| on any unit-speed great circle, from t alone: in [0, π/2], NaN for non-finite t.
double fsDistanceAlongGeodesic(double t);

}  // namespace halvo_geodesic

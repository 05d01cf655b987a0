// The Fubini–Study distance between projective points, and the conversion between a distance
// along a sphere's surface and its W value.
#pragma once

#include "halvo_kernel/homvec4.hpp"

namespace halvo_kernel {

// The world sphere's radius in kilometres. The conversions take their radius in metres.
inline constexpr double R_ZALORN_KM = 5838.4;

// The angle in radians, in [0, π/2], between the lines the two vectors span; 0.0 when either
// is shorter than the zero bound or the ratio is NaN.
double fsDistance(HomVec4 a, HomVec4 b);

// W = cos(s / (2R)), the cosine of half the central angle.
double wFromDistance(double s_meters, double R_meters);

// The inverse of wFromDistance for distances from 0 to 2π·R; W is clamped into [−1, 1].
double sFromW(double W, double R_meters);

}  // namespace halvo_kernel

// The geodesic module's zero bound.
#pragma once

namespace halvo_geodesic {

// A length, a distance or the absolute value of a sine strictly below this counts as zero, and
// the operation returns its fixed fallback; a NaN never counts as zero. It is the kernel's bound
// (halvo_kernel::ZERO_BOUND, 1e-15) under this module's own name: the module takes from the
// kernel only HomVec4, fsDistance and W_EPS, and its tests hold the two to the same value.
inline constexpr double ZERO_BOUND = 1e-15;

}  // namespace halvo_geodesic

// The geodesic module's zero bound.
#pragma once

namespace halvo_geodesic {

// A length, a distance or the absolute value of a sine strictly below this counts as zero, and
// the operation returns its fixed fallback; a NaN never counts as zero. It is the kernel's bound
// (halvo_kernel::ZERO_BOUND, 1e-15) under this module's own name: of the kernel's interface the
// module takes only HomVec4, fsDistance and W_EPS, and its tests hold the two to the same value.
// (As a build detail it also takes the kernel's SSE2 lane pair, F64x2, for its state arithmetic.)
inline constexpr double ZERO_BOUND = 1e-15;

}  // namespace halvo_geodesic

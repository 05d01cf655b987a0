// The geodesic module's zero bound.
#pragma once

#include "halvo_kernel/homvec4.hpp"

namespace halvo_geodesic {

// A length, a distance or the absolute value of a sine strictly below the kernel's zero bound
// counts as zero here too, and the operation returns its fixed fallback; a NaN never counts as
// zero. One bound for both modules, named once.
using halvo_kernel::ZERO_BOUND;

}  // namespace halvo_geodesic

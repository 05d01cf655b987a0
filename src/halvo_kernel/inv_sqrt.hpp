// Inverse square root from a bit-level first guess and three Newton steps.
#pragma once

namespace halvo_kernel {

// About 1/√x (within a relative 4e-11 for positive normal x), with no square root and no
// division. 0 for x ≤ 0 and for +∞; a NaN comes back unchanged.
double cordicInvSqrt(double x);

}  // namespace halvo_kernel

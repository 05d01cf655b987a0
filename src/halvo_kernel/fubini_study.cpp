#include "halvo_kernel/fubini_study.hpp"

#include <cmath>

#include <emmintrin.h>

#include "halvo_kernel/f64x2.hpp"
#include "halvo_kernel/nan_passing.hpp"

namespace halvo_kernel {

double fsDistance(HomVec4 a, HomVec4 b) {
    // The norms as HomVec4.norm forms them, both at once: a's squares summed in lane 0 and b's
    // in lane 1, in the order x, y, z, w, then one hardware square root of the pair. std::sqrt
    // would add, for each norm, a test and a library call that sets errno for a negative
    // argument (a sum of squares never is); those calls made the optimiser judge the function
    // not worth inlining into its callers.
    using detail::F64x2;
    const F64x2 x = {a.x, b.x};
    const F64x2 y = {a.y, b.y};
    const F64x2 z = {a.z, b.z};
    const F64x2 w = {a.w, b.w};
    const F64x2 norms = _mm_sqrt_pd((((x * x) + (y * y)) + (z * z)) + (w * w));
    const double n1 = norms[0];
    const double n2 = norms[1];
    // Below the zero bound a vector names no point; NaN norms pass on.
    if (n1 < ZERO_BOUND || n2 < ZERO_BOUND) return 0.0;
    const double d = std::fabs(a.dot(b)) / (n1 * n2);
    // Rounding can push the ratio above 1; a NaN ratio reads as one point.
    const double cos_theta = detail::minPassNaN(d, 1.0);
    return std::acos(cos_theta);
}

double wFromDistance(double s_meters, double R_meters) {
    return std::cos(s_meters / (2.0 * R_meters));
}

double sFromW(double W, double R_meters) {
    // A NaN W becomes 1.0, so the result is never NaN because of W.
    const double W_clamped = detail::maxPassNaN(detail::minPassNaN(W, 1.0), -1.0);
    return (2.0 * R_meters) * std::acos(W_clamped);
}

}  // namespace halvo_kernel

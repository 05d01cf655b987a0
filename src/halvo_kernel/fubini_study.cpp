#include "halvo_kernel/fubini_study.hpp"

#include <cmath>

#include "halvo_kernel/nan_passing.hpp"

namespace halvo_kernel {

double fsDistance(HomVec4 a, HomVec4 b) {
    // The norms as HomVec4.norm forms them, the root of each vector's dot with itself, without a
    // call into another translation unit for each.
    const double n1 = std::sqrt(a.dot(a));
    const double n2 = std::sqrt(b.dot(b));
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

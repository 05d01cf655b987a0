// Minimum and maximum that pass over a NaN operand: the result is NaN only when both are.
#pragma once

#include <cmath>

namespace halvo_kernel::detail {

constexpr double minPassNaN(double a, double b) {
    if (std::isnan(a)) return b;
    if (std::isnan(b)) return a;
    return b < a ? b : a;
}

constexpr double maxPassNaN(double a, double b) {
    if (std::isnan(a)) return b;
    if (std::isnan(b)) return a;
    return b > a ? b : a;
}

}  // namespace halvo_kernel::detail

#include "halvo_kernel/homvec4.hpp"

#include <cmath>

namespace halvo_kernel {

double HomVec4::norm() const { return std::sqrt(dot(*this)); }

HomVec4 HomVec4::normalize() const {
    const double n = norm();
    // Below the zero bound: the unit vector of the origin, not the zero vector. NaN passes on.
    if (n < ZERO_BOUND) return init(0.0, 0.0, 0.0, 1.0);
    return init(x / n, y / n, z / n, w / n);
}

std::array<double, 3> HomVec4::cartesian3() const {
    if (std::fabs(w) < W_EPS) {
        const double n = norm();
        // Below the zero bound there is no direction to give.
        if (n < ZERO_BOUND) return {0.0, 0.0, 0.0};
        // At or near infinity the point has no position; its direction is the best answer.
        return {x / n, y / n, z / n};
    }
    return {x / w, y / w, z / w};
}

}  // namespace halvo_kernel

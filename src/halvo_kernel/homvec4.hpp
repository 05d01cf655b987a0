// Homogeneous 4-vectors: points of real projective 3-space, named up to a non-zero scalar of
// either sign, with their unit-length representatives on S³.
#pragma once

#include <array>

#include "halvo_kernel/affine_card.hpp"

namespace halvo_kernel {

// Below this |w| a point counts as lying at infinity.
inline constexpr double W_EPS = 1e-06;

// A length, a distance, or the absolute value of a sine or a determinant strictly below this
// counts as zero, and the operation returns its fixed fallback; a NaN never counts as zero.
inline constexpr double ZERO_BOUND = 1e-15;

// A plain value with no unit-length invariant: it may be zero, infinite or NaN.
struct HomVec4 {
    double x, y, z, w;

    // The constructors and dot are expanded at every call site, at every optimisation level.
    [[gnu::always_inline]] static constexpr HomVec4 init(double X, double Y, double Z, double W) {
        return HomVec4{X, Y, Z, W};
    }
    [[gnu::always_inline]] static constexpr HomVec4 fromCartesian(double x, double y, double z) {
        return init(x, y, z, 1.0);
    }
    [[gnu::always_inline]] static constexpr HomVec4 zero() { return init(0.0, 0.0, 0.0, 0.0); }

    [[gnu::always_inline]] constexpr double dot(HomVec4 b) const {
        return (((x * b.x) + (y * b.y)) + (z * b.z)) + (w * b.w);
    }

    // Not rescaled: a sum of squares that overflows gives +∞.
    double norm() const;
    // Divided by its norm; (0, 0, 0, 1) when the norm is below the zero bound.
    HomVec4 normalize() const;
    // (x, y, z)/w; near infinity (|w| < W_EPS) the direction (x, y, z)/norm instead.
    std::array<double, 3> cartesian3() const;

    bool isSamePoint(HomVec4 b, double tol) const;
    bool isAntipodalTo(HomVec4 b, double tol) const;
    AffineCard pickBestCard() const;
};

}  // namespace halvo_kernel

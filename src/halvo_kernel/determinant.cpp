#include <array>
#include <cmath>

#include "halvo_kernel/pgl4.hpp"

namespace halvo_kernel {

double PGL4::det() const {
    struct m3 {
        // The determinant of m without row r and column c, without the cofactor sign.
        static double minor(const PGL4& m, std::size_t r, std::size_t c) {
            // The k-th remaining row or column, in increasing order past the deleted one, so s
            // keeps the transform's relative order.
            const auto kept = [](std::size_t k, std::size_t deleted) { return k < deleted ? k : k + 1; };
            std::array<std::array<double, 3>, 3> s{};
            for (std::size_t si = 0; si < 3; ++si) {
                for (std::size_t sj = 0; sj < 3; ++sj) s[si][sj] = m.get(kept(si, r), kept(sj, c));
            }
            return ((s[0][0] * ((s[1][1] * s[2][2]) - (s[1][2] * s[2][1]))) -
                    (s[0][1] * ((s[1][0] * s[2][2]) - (s[1][2] * s[2][0])))) +
                   (s[0][2] * ((s[1][0] * s[2][1]) - (s[1][1] * s[2][0])));
        }
    };
    // Cofactor expansion along row 0, no pivoting: exact for small integer entries.
    const double a0 = get(0, 0);
    const double M0 = m3::minor(*this, 0, 0);
    const double a1 = get(0, 1);
    const double M1 = m3::minor(*this, 0, 1);
    const double a2 = get(0, 2);
    const double M2 = m3::minor(*this, 0, 2);
    const double a3 = get(0, 3);
    const double M3 = m3::minor(*this, 0, 3);
    return (((a0 * M0) - (a1 * M1)) + (a2 * M2)) - (a3 * M3);
}

PGL4 PGL4::normalizeDet() const {
    const double d = det();
    // Below the zero bound there is no scale to undo; a NaN determinant passes on.
    if (std::fabs(d) < ZERO_BOUND) return *this;
    // The absolute value keeps the factor positive, so the sign of the determinant survives
    // and the result names the same projective map.
    const double det_scale = std::pow(std::fabs(d), -0.25);
    PGL4 result = *this;
    for (double& entry : result.data) entry = det_scale * entry;
    return result;
}

}  // namespace halvo_kernel

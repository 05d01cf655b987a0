#include "halvo_kernel/inv_sqrt.hpp"

#include <bit>
#include <cmath>
#include <cstdint>

namespace halvo_kernel {
namespace {

// The 64-bit magic constant of the fast inverse square root.
constexpr std::uint64_t MAGIC = 0x5fe6eb50c7b537a9;

// y·(1.5 − (half_x·y)·y): half_x meets y before y meets itself, which keeps every
// intermediate in range from the largest double down to the smallest normal one.
double newtonStep(double y, double half_x) {
    double t = half_x * y;
    t = t * y;
    t = 1.5 - t;
    return y * t;
}

}  // namespace

double cordicInvSqrt(double x) {
    // Zero and negative x: +0.0, not an infinity or a NaN.
    if (0.0 >= x) return +0.0;
    // NaN is returned as it came, payload and sign included. It must not reach the bit
    // arithmetic: with its sign bit set, bits >> 1 exceeds MAGIC and the subtraction borrows.
    if (std::isnan(x)) return x;
    // +∞: +0.0, the limit of 1/√x (the guess would give −∞).
    if (std::isinf(x)) return +0.0;

    const std::uint64_t bits = std::bit_cast<std::uint64_t>(x);
    // The sign bit is clear here, so bits >> 1 < 2^62 < MAGIC: no borrow.
    const std::uint64_t y_bits = MAGIC - (bits >> 1);
    double y = std::bit_cast<double>(y_bits);
    const double half_x = 0.5 * x;
    // Exactly three steps: two leave a relative error of about 4e-6 at x = 1.
    y = newtonStep(y, half_x);
    y = newtonStep(y, half_x);
    y = newtonStep(y, half_x);
    return y;
}

}  // namespace halvo_kernel

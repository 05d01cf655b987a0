/*
 * Tests cordicInvSqrt: its special arguments, its accuracy against a long double reference, that
 * it lands below the true value at perfect squares, its exact halving when the argument is
 * quadrupled, and a subnormal argument.
 */
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

#include "bits.hpp"

namespace halvo_kernel::testing {
namespace {

using limits = std::numeric_limits<double>;

TEST(InvSqrt, ZeroNegativeAndInfiniteArgumentsGivePositiveZero) {
    for (const double x : {0.0, -0.0, -4.0, -limits::denorm_min(), -limits::infinity(), limits::infinity()}) {
        // Compared by bits, so a −0.0 result would fail.
        EXPECT_EQ(bits(cordicInvSqrt(x)), bits(+0.0)) << "x = " << x;
    }
}

// A NaN with its sign bit set would make the guess's subtraction borrow; none gets that far.
TEST(InvSqrt, NaNComesBackUnchanged) {
    for (const std::uint64_t pattern : {std::uint64_t{0x7ff8000000000000}, std::uint64_t{0x7ff8000000000123},
                                        std::uint64_t{0xfff8000000000000}, std::uint64_t{0xffffffffffffffff}}) {
        // Every bit must survive, including the payload and the sign bit.
        EXPECT_EQ(bits(cordicInvSqrt(std::bit_cast<double>(pattern))), pattern) << std::hex << pattern;
    }
}

TEST(InvSqrt, WithinFourE11OfTheExactValueAcrossTheNormalRange) {
    for (const double x : {1.0, 4.0, 9.0, 2.0, 3.0, 0.7, 1e300, 1e-300, limits::max(), limits::min()}) {
        // The reference is taken in long double and compared as a relative error.
        const long double exact = 1.0L / std::sqrt(static_cast<long double>(x));
        const long double relative = (static_cast<long double>(cordicInvSqrt(x)) - exact) / exact;
        EXPECT_LT(std::fabs(relative), 4e-11L) << "x = " << x;
    }
    // Slightly below, not above.
    EXPECT_LT(cordicInvSqrt(4.0), 0.5);
    EXPECT_LT(cordicInvSqrt(1.0), 1.0);
    EXPECT_LT(cordicInvSqrt(9.0), 1.0 / 3.0);
}

// Four times the argument: the guess and every step exactly halve.
TEST(InvSqrt, QuadruplingTheArgumentHalvesTheResultExactly) {
    for (const double u : {1.0, 3.0, 0.7, 1e-300, 1e300}) {
        // Multiplying by 4 only moves the exponent, so the results must match to the bit.
        EXPECT_EQ(bits(cordicInvSqrt(4.0 * u)), bits(0.5 * cordicInvSqrt(u))) << "u = " << u;
    }
}

TEST(InvSqrt, SubnormalsGetNoSpecialTreatment) {
    const double y = cordicInvSqrt(1e-310);
    EXPECT_GT(y, 0.0);
    // The exact value would be about 1e155; the test only requires a positive result below a third
    // of it.
    EXPECT_LT(y, 1e155 / 3.0);
}

}  // namespace
}  // namespace halvo_kernel::testing

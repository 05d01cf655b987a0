// Bit-level comparison of vectors, shared by the module suites: equal bits, signs of zero and
// NaN payloads included.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

#include <gtest/gtest.h>

#include "halvo_kernel/homvec4.hpp"

namespace halvo_test {

inline std::uint64_t bits(double v) { return std::bit_cast<std::uint64_t>(v); }
inline std::uint32_t bits(float v) { return std::bit_cast<std::uint32_t>(v); }

// Equal bits, signs of zero included; any two NaNs count as equal, since which operand's payload
// a NaN result carries depends on an operand order the compiler may swap, and nothing specifies it.
inline bool sameValue(double a, double b) { return bits(a) == bits(b) || (std::isnan(a) && std::isnan(b)); }

inline void expectSameBits(halvo_kernel::HomVec4 actual, halvo_kernel::HomVec4 expected) {
    EXPECT_EQ(bits(actual.x), bits(expected.x)) << "x: " << actual.x << " vs " << expected.x;
    EXPECT_EQ(bits(actual.y), bits(expected.y)) << "y: " << actual.y << " vs " << expected.y;
    EXPECT_EQ(bits(actual.z), bits(expected.z)) << "z: " << actual.z << " vs " << expected.z;
    EXPECT_EQ(bits(actual.w), bits(expected.w)) << "w: " << actual.w << " vs " << expected.w;
}

}  // namespace halvo_test

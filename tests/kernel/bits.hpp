// Bit-level comparison for the kernel's tests: equal bits, signs of zero and NaN payloads
// included.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#include <gtest/gtest.h>

#include "halvo_kernel/halvo_kernel.hpp"

namespace halvo_kernel::testing {

inline std::uint64_t bits(double v) { return std::bit_cast<std::uint64_t>(v); }
inline std::uint32_t bits(float v) { return std::bit_cast<std::uint32_t>(v); }

inline void expectSameBits(HomVec4 actual, HomVec4 expected) {
    EXPECT_EQ(bits(actual.x), bits(expected.x)) << "x: " << actual.x << " vs " << expected.x;
    EXPECT_EQ(bits(actual.y), bits(expected.y)) << "y: " << actual.y << " vs " << expected.y;
    EXPECT_EQ(bits(actual.z), bits(expected.z)) << "z: " << actual.z << " vs " << expected.z;
    EXPECT_EQ(bits(actual.w), bits(expected.w)) << "w: " << actual.w << " vs " << expected.w;
}

inline void expectSameBits(const PGL4& actual, const PGL4& expected) {
    for (std::size_t k = 0; k < 16; ++k) {
        EXPECT_EQ(bits(actual.data[k]), bits(expected.data[k]))
            << "data[" << k << "]: " << actual.data[k] << " vs " << expected.data[k];
    }
}

}  // namespace halvo_kernel::testing

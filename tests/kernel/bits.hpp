// Bit-level comparison for the kernel's tests: equal bits, signs of zero and NaN payloads
// included.
#pragma once

#include <cstddef>

#include "halvo_kernel/halvo_kernel.hpp"
#include "homvec4_bits.hpp"

namespace halvo_kernel::testing {

using halvo_test::bits;
using halvo_test::expectSameBits;

inline void expectSameBits(const PGL4& actual, const PGL4& expected) {
    for (std::size_t k = 0; k < 16; ++k) {
        EXPECT_EQ(bits(actual.data[k]), bits(expected.data[k]))
            << "data[" << k << "]: " << actual.data[k] << " vs " << expected.data[k];
    }
}

}  // namespace halvo_kernel::testing

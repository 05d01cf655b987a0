/*
 * Checks the four-lane float helpers bit for bit: the lane order of f32x4, the strictly sequential
 * reduction in simdDot4, and simdNormalize3. simdNormalize3 divides all four lanes by the
 * four-lane length and falls back to (0, 0, 0, 1) for tiny input.
 */
#include <cmath>
#include <cstddef>
#include <limits>

#include <gtest/gtest.h>

#include "bits.hpp"

namespace halvo_kernel::testing {
namespace {

// Compares bit patterns, so −0.0 against +0.0 fails here even though == would pass.
void expectSameLanes(SimdVec4 actual, SimdVec4 expected) {
    for (std::size_t lane = 0; lane < 4; ++lane) {
        EXPECT_EQ(bits(actual[lane]), bits(expected[lane])) << "lane " << lane << ": " << actual[lane] << " vs " << expected[lane];
    }
}

TEST(SimdVec4, F32x4FillsLanesInOrder) {
    const SimdVec4 v = f32x4(1, -2, 3.5f, -0.0f);
    expectSameLanes(v, SimdVec4{1, -2, 3.5f, -0.0f});
    EXPECT_EQ(v[1], -2.0f);
}

TEST(SimdVec4, Dot4ReducesInLaneOrder) {
    EXPECT_EQ(bits(simdDot4(f32x4(1, 0, 0, 0), f32x4(1, 0, 0, 0))), bits(1.0f));
    // Sequential: ((1e8 + 1) − 1e8) + 1 = 1, where a pairwise tree would give 2.
    EXPECT_EQ(bits(simdDot4(f32x4(1e8f, 1, -1e8f, 1), f32x4(1, 1, 1, 1))), bits(1.0f));
}

TEST(SimdVec4, Normalize3DividesByTheFourLaneLength) {
    struct Row {
        const char* name;
        SimdVec4 v;
        SimdVec4 expected;
    };
    const Row rows[] = {
        {"3-0-0-4", f32x4(3, 0, 0, 4), f32x4(0.6f, 0, 0, 0.8f)},
        {"w takes part in the length", f32x4(1, 1, 1, 1), f32x4(0.5f, 0.5f, 0.5f, 0.5f)},
        {"w alone", f32x4(0, 0, 0, 2), f32x4(0, 0, 0, 1)},
        {"zero vector", f32x4(0, 0, 0, 0), f32x4(0, 0, 0, 1)},
        {"squared length below 1e-15", f32x4(1e-8f, 0, 0, 0), f32x4(0, 0, 0, 1)},
        {"squared length above 1e-15", f32x4(4e-8f, 0, 0, 0), f32x4(1, 0, 0, 0)},
        // A product with the reciprocal of the length would differ in the first three lanes.
        {"division, not reciprocal", f32x4(3, 5, 5, 4),
         f32x4(0.3464101552963257f, 0.5773502588272095f, 0.5773502588272095f, 0.4618801772594452f)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        expectSameLanes(simdNormalize3(row.v), row.expected);
    }
    const SimdVec4 n = simdNormalize3(f32x4(3, 0, 0, 4));
    // The normalised (0.6, 0, 0, 0.8) must square and sum to exactly 1.0f, not one ulp away.
    EXPECT_EQ(bits(simdDot4(n, n)), bits(1.0f));
}

TEST(SimdVec4, Normalize3OfANaNLaneIsAllNaN) {
    // One NaN lane makes the length NaN, so every lane of the result is NaN, w included, instead
    // of the (0, 0, 0, 1) fallback.
    const SimdVec4 n = simdNormalize3(f32x4(1, std::numeric_limits<float>::quiet_NaN(), 0, 0));
    for (std::size_t lane = 0; lane < 4; ++lane) EXPECT_TRUE(std::isnan(n[lane])) << "lane " << lane;
}

}  // namespace
}  // namespace halvo_kernel::testing

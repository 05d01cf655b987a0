// Comparisons of vectors and states: bit for bit (signs of zero included), near, or NaN.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

#include <gtest/gtest.h>

#include "halvo_geodesic/halvo_geodesic.hpp"

namespace halvo_geodesic::testing {

inline std::uint64_t bits(double d) { return std::bit_cast<std::uint64_t>(d); }

inline void expectSameBits(HomVec4 actual, HomVec4 expected) {
    EXPECT_EQ(bits(actual.x), bits(expected.x)) << "x: " << actual.x << " vs " << expected.x;
    EXPECT_EQ(bits(actual.y), bits(expected.y)) << "y: " << actual.y << " vs " << expected.y;
    EXPECT_EQ(bits(actual.z), bits(expected.z)) << "z: " << actual.z << " vs " << expected.z;
    EXPECT_EQ(bits(actual.w), bits(expected.w)) << "w: " << actual.w << " vs " << expected.w;
}

inline void expectSameBits(GeodesicState actual, GeodesicState expected) {
    {
        SCOPED_TRACE("position");
        expectSameBits(actual.pos(), expected.pos());
    }
    SCOPED_TRACE("velocity");
    expectSameBits(actual.vel(), expected.vel());
}

inline void expectNear(HomVec4 actual, HomVec4 expected, double tol) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.z, expected.z, tol);
    EXPECT_NEAR(actual.w, expected.w, tol);
}

inline void expectAllNaN(HomVec4 v) {
    EXPECT_TRUE(std::isnan(v.x));
    EXPECT_TRUE(std::isnan(v.y));
    EXPECT_TRUE(std::isnan(v.z));
    EXPECT_TRUE(std::isnan(v.w));
}

}  // namespace halvo_geodesic::testing

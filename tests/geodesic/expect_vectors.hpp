// Comparisons of vectors and states: bit for bit (signs of zero included), near, or NaN.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

#include <gtest/gtest.h>

#include "halvo_geodesic/halvo_geodesic.hpp"
#include "homvec4_bits.hpp"

namespace halvo_geodesic::testing {

using halvo_test::bits;
using halvo_test::expectSameBits;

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

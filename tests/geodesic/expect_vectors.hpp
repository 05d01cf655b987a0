// Comparisons of vectors and states: bit for bit (signs of zero included), near, or NaN.
#pragma once

#include <cmath>
#include <cstddef>
#include <ios>
#include <limits>

#include <gtest/gtest.h>

#include "halvo_geodesic/halvo_geodesic.hpp"
#include "homvec4_bits.hpp"

namespace halvo_geodesic::testing {

using halvo_test::bits;
using halvo_test::expectSameBits;
using halvo_test::sameValue;

inline constexpr double INF = std::numeric_limits<double>::infinity();
inline constexpr double QNAN = std::numeric_limits<double>::quiet_NaN();

inline void expectSameBits(GeodesicState actual, GeodesicState expected) {
    {
        SCOPED_TRACE("position");
        expectSameBits(actual.pos(), expected.pos());
    }
    SCOPED_TRACE("velocity");
    expectSameBits(actual.vel(), expected.vel());
}

// Equal bits, or both NaN: which payload a NaN carries is not specified.
inline void expectSameValues(const GeodesicState& actual, const GeodesicState& expected) {
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_TRUE(sameValue(actual.q[i], expected.q[i])) << "q[" << i << "]: " << actual.q[i] << " vs " << expected.q[i];
        EXPECT_TRUE(sameValue(actual.v[i], expected.v[i])) << "v[" << i << "]: " << actual.v[i] << " vs " << expected.v[i];
    }
}

inline void expectNear(HomVec4 actual, HomVec4 expected, double tol) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.z, expected.z, tol);
    EXPECT_NEAR(actual.w, expected.w, tol);
}

// The C library's sine, cosine and arc cosine are not promised to be correctly rounded. Tables
// of outside values hold the correctly rounded ones (from mpmath) and check first that the
// library gives the same, so that a library that differs shows as that and not as a fault of the
// code under test.
inline ::testing::AssertionResult libraryGives(double from_library, double correctly_rounded) {
    if (bits(from_library) == bits(correctly_rounded)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << std::hexfloat << "the C library gives " << from_library
                                         << ", the correctly rounded value is " << correctly_rounded
                                         << "; choose another input for this row";
}

inline void expectAllNaN(HomVec4 v) {
    EXPECT_TRUE(std::isnan(v.x));
    EXPECT_TRUE(std::isnan(v.y));
    EXPECT_TRUE(std::isnan(v.z));
    EXPECT_TRUE(std::isnan(v.w));
}

}  // namespace halvo_geodesic::testing

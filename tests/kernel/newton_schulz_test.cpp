#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "bits.hpp"
#include "seeded_values.hpp"

namespace halvo_kernel::testing {
namespace {

PGL4 diagonal(double a, double b, double c, double d) {
    return PGL4::init({a, 0, 0, 0, 0, b, 0, 0, 0, 0, c, 0, 0, 0, 0, d});
}

// For the identity each update squares the residual: 9/16, 81/256, … down to 2⁻⁵³ after the
// 7th, where the diagonal is 1 − 2⁻⁵³ rather than 1.
TEST(NewtonSchulz, IteratesOfTheIdentity) {
    struct Row {
        std::uint32_t max_iter;
        double diagonal;
    };
    const Row rows[] = {
        {0, 0.25},  // the identity divided by its squared norm of 4
        {1, 7.0 / 16.0},
        {6, 0x1.ffffffa95256ap-1},
        {7, 1.0 - 0x1p-53},
        {8, 1.0 - 0x1p-53},
        {100, 1.0 - 0x1p-53},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << "max_iter " << row.max_iter);
        const double d = row.diagonal;
        expectSameBits(PGL4::identity().inverse(0.0, row.max_iter), diagonal(d, d, d, d));
    }
}

TEST(NewtonSchulz, RegularisedDiagonalConvergesAfterTenUpdates) {
    const PGL4 M = pglScale(2, 3, 4);
    const PGL4 after_ten = M.inverse(1e-10, 10);
    expectSameBits(M.inverse(1e-10, 15), after_ten);
    EXPECT_NE(bits(M.inverse(1e-10, 9).get(3, 3)), bits(after_ten.get(3, 3)));
    // It inverts M + 1e-10·I, not M.
    const double m[] = {2, 3, 4, 1};
    for (std::size_t d = 0; d < 4; ++d) EXPECT_NEAR(after_ten.get(d, d), 1.0 / (m[d] + 1e-10), 1e-15);
}

// A full, non-symmetric matrix, where operand order and the kind of division show.
TEST(NewtonSchulz, StartValueAndOneUpdateOfAFullMatrix) {
    const PGL4 M = PGL4::fromRowMajor({{{2, -1, 0, 3}, {1, 4, 2, 0}, {0, 5, -3, 1}, {1, 1, 1, 2}}});
    // The transpose over the squared Frobenius norm 77: 5/77 is not 5·(1/77).
    const PGL4 x0 = M.inverse(0.0, 0);
    for (std::size_t row = 0; row < 4; ++row) {
        for (std::size_t col = 0; col < 4; ++col) {
            EXPECT_EQ(bits(x0.get(row, col)), bits(M.get(col, row) / 77.0)) << "(" << row << ", " << col << ")";
        }
    }
    // One update, x·(2I − M·x), worked out apart by tools/reference/kernel_values.py, which finds
    // that a start value times 1/77, the old iterate on the right or a fused product changes it.
    expectSameBits(M.inverse(0.0, 1),
                   PGL4::init({0x1.7bf6803ccb47bp-5, -0x1.64796a58afd1bp-6, -0x1.8decbe2776de5p-10, 0x1.19dd06b14988p-4,
                               0x1.673cd65567c18p-6, 0x1.38f3858c5ed18p-4, 0x1.9fe2fc122274bp-5, -0x1.e65a3dbe74d6dp-9,
                               -0x1.357f3e9078e5bp-9, 0x1.7037f54abd8cap-4, -0x1.0cbcc5c0dfd52p-4, 0x1.43505a8010948p-6,
                               0x1.5c2f266288028p-6, 0x1.24eab6a429473p-6, 0x1.90b02a242ecep-6, 0x1.73ac3c46a3788p-5}));
}

TEST(NewtonSchulz, DegenerateInputsGiveValues) {
    // A zero squared norm: 0/0 everywhere, and the NaN residual terms end the loop.
    for (const std::uint32_t max_iter : {0u, 1u, 15u}) {
        for (const double entry : PGL4{}.inverse(0.0, max_iter).data) EXPECT_TRUE(std::isnan(entry));
    }
    PGL4 with_nan = PGL4::identity();
    with_nan.data[9] = std::numeric_limits<double>::quiet_NaN();
    for (const double entry : with_nan.inverse(0.0, 8).data) EXPECT_TRUE(std::isnan(entry));
    // An overflowing squared norm starts from, and stays at, the zero matrix.
    expectSameBits(diagonal(1e200, 1, 1, 1).inverse(0.0, 5), PGL4{});
    // A singular matrix never meets the threshold; the iterate tends to its pseudo-inverse.
    expectSameBits(diagonal(1, 1, 1, 0).inverse(0.0, 20), diagonal(1, 1, 1, 0));
}

// The iteration as written: three products an update, the residual a running maximum from 0.0
// that passes over NaN terms.
PGL4 threeProductsAnUpdate(const PGL4& self, double delta, std::uint32_t max_iter) {
    const PGL4 I4 = PGL4::identity();
    PGL4 m_reg = self;
    for (std::size_t d = 0; d < 4; ++d) m_reg.set(d, d, m_reg.get(d, d) + delta);
    double norm_sq = 0.0;
    for (const double entry : m_reg.data) norm_sq = norm_sq + (entry * entry);
    PGL4 x = m_reg.transpose();
    for (double& entry : x.data) entry = entry / norm_sq;
    for (std::uint32_t i = 0; i < max_iter; i = i + 1) {
        const PGL4 mx = m_reg.mul(x);
        PGL4 two_i_minus_mx{};
        for (std::size_t k = 0; k < 16; ++k) two_i_minus_mx.data[k] = (2.0 * I4.data[k]) - mx.data[k];
        x = x.mul(two_i_minus_mx);
        const PGL4 residual_check = m_reg.mul(x);
        double residual = 0.0;
        for (std::size_t k = 0; k < 16; ++k) {
            const double term = std::fabs(residual_check.data[k] - I4.data[k]);
            if (!std::isnan(term) && term > residual) residual = term;
        }
        if (residual < 1e-12) break;
    }
    return x;
}

// Well-conditioned, so that the iteration converges and stops early: a random matrix with
// entries in [−1, 1) plus 4 on the diagonal (diagonally dominant).
PGL4 wellConditioned(SeededValues& values) {
    PGL4 m{};
    for (double& entry : m.data) {
        double e = values.next();
        while (!std::isfinite(e)) e = values.next();
        entry = e / 2.0;
    }
    for (std::size_t d = 0; d < 4; ++d) m.set(d, d, m.get(d, d) + 4.0);
    return m;
}

PGL4 scaled(PGL4 m, double factor) {
    for (double& entry : m.data) entry = entry * factor;
    return m;
}

// The inverse forms each update's residual product once, runs on transposes and spreads m's
// entries over both lanes once per call; that must give the iteration as written, bit for bit,
// wherever it stops. The seeded matrices bring zeros of both signs, infinite and NaN entries
// (whose residuals are NaN in some entries only), subnormals and values near overflow; the
// well-conditioned ones converge after a few updates, and scaled copies reach tiny and huge
// squared norms.
TEST(NewtonSchulz, FastFormsGiveTheIterationAsWritten) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<PGL4> matrices = {
        PGL4::fromRowMajor({{{2, -1, 0, 3}, {1, 4, 2, 0}, {0, 5, -3, 1}, {1, 1, 1, 2}}}),
        pglScale(2, 3, 4),
        PGL4::identity(),
        PGL4{},
        scaled(PGL4::identity(), -0.0),
        diagonal(-0.0, -0.0, -0.0, -0.0),
        diagonal(1, 1, 1, 0),
        // Singular: two equal rows.
        PGL4::fromRowMajor({{{1, 2, 3, 4}, {1, 2, 3, 4}, {0, 1, 0, 1}, {2, 0, 1, 0}}}),
        diagonal(1e200, 1, 1, 1),
        diagonal(1, inf, 1, 1),
        diagonal(1, 1, nan, 1),
        diagonal(1e-160, 1e-160, 1e-160, 1e-160),
        diagonal(0x1p-1074, 1, 1, 1),
    };
    SeededValues values(107);
    for (int n = 0; n < 200; ++n) matrices.push_back(values.matrix());
    for (int n = 0; n < 200; ++n) matrices.push_back(wellConditioned(values));
    for (const double factor : {1e-150, 1e-300, 1e150, 1e200}) {
        for (int n = 0; n < 25; ++n) matrices.push_back(scaled(wellConditioned(values), factor));
    }
    for (std::size_t m = 0; m < matrices.size(); ++m) {
        for (const double delta : {0.0, -0.0, 1e-10, -1e-10, 1.0, 1e-300}) {
            for (const std::uint32_t max_iter : {0u, 1u, 2u, 3u, 7u, 15u}) {
                const PGL4 inverse = matrices[m].inverse(delta, max_iter);
                const PGL4 expected = threeProductsAnUpdate(matrices[m], delta, max_iter);
                for (std::size_t k = 0; k < 16; ++k) {
                    ASSERT_TRUE(sameValue(inverse.data[k], expected.data[k]))
                        << "matrix " << m << ", delta " << delta << ", max_iter " << max_iter << ", data[" << k
                        << "]: " << inverse.data[k] << " vs " << expected.data[k];
                }
            }
        }
    }
}

}  // namespace
}  // namespace halvo_kernel::testing

// Each implementation's spelling of the compared kernels, behind one static interface, and the
// conversions from our types to the peers'. Everything here is inline, as the peers are: only
// our kernels are out-of-line calls.
#pragma once

#include "no_fma.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include <Eigen/Dense>
#include <glm/glm.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "halvo_kernel/matrix_product.hpp"
#include "pool.hpp"

namespace halvo_bench {

// The two arguments our inverse takes; the gate's row label "PGL4.inverse(1e-10, 15)" spells them
// out, so changing either means changing that label too.
inline constexpr double INVERSE_DELTA = 1e-10;
inline constexpr std::uint32_t INVERSE_MAX_ITER = 15;

// The static interface every implementation offers: matrix and vector turn a pool value into the
// implementation's own type, entries flattens a result into doubles for the gate's bit-for-bit
// comparison, addToEach adds one number to every entry, and the six kernels are the timed
// operations.
struct Ours {
    // The last part of each benchmark name and the key RatioReporter looks up, so it must stay
    // "ours" for the table's ours columns and ratio.
    static constexpr const char* name = "ours";
    using Matrix = PGL4;
    using Vector = HomVec4;

    static Matrix matrix(const PGL4& m) { return m; }
    static Vector vector(HomVec4 v) { return v; }
    // The sixteen entries in PGL4's own storage order, which the peers' entries reproduce so the
    // gate compares entry k with entry k.
    static std::array<double, 16> entries(const Matrix& m) { return m.data; }
    static std::array<double, 4> entries(Vector v) { return {v.x, v.y, v.z, v.w}; }
    static void addToEach(Matrix& m, double z) {
        for (double& entry : m.data) entry = entry + z;
    }
    // Rebuilt through init, one rounded addition per component.
    static void addToEach(Vector& v, double z) { v = HomVec4::init(v.x + z, v.y + z, v.z + z, v.w + z); }

    static Vector apply(const Matrix& m, Vector v) { return m.apply(v); }
    static Matrix mul(const Matrix& a, const Matrix& b) { return a.mul(b); }
    static double det(const Matrix& m) { return m.det(); }
    // Our inverse is iterative, so its result depends on these two constants; the peers below take
    // the closed form and ignore them.
    static Matrix inverse(const Matrix& m) { return m.inverse(INVERSE_DELTA, INVERSE_MAX_ITER); }
    static Vector normalize(Vector v) { return v.normalize(); }
    static double distance(Vector a, Vector b) { return halvo_kernel::fsDistance(a, b); }
};

// Our apply and mul kernels compiled into the caller, as the peers are: the difference to Ours is
// what the call costs (the operands and the result pass through memory).
struct OursInlined : Ours {
    // Matched by RatioReporter's "ours inlined ns" column.
    static constexpr const char* name = "ours-inlined";

    // Only apply and mul are replaced: det, inverse, normalize and distance are inherited, which
    // is why only the products are registered for this implementation.
    static Vector apply(const Matrix& m, Vector v) { return halvo_kernel::detail::product(m, v); }
    static Matrix mul(const Matrix& a, const Matrix& b) { return halvo_kernel::detail::product(a, b); }
};

struct EigenPeer {
    static constexpr const char* name = "Eigen";
    using Matrix = Eigen::Matrix4d;
    using Vector = Eigen::Vector4d;

    // Eigen stores a 4×4 matrix column by column, as PGL4 does.
    static Matrix matrix(const PGL4& m) { return Eigen::Map<const Matrix>(m.data.data()); }
    // Components in x, y, z, w order, the order Ours::entries uses.
    static Vector vector(HomVec4 v) { return {v.x, v.y, v.z, v.w}; }
    // Mapping the output array as a Matrix writes m in Eigen's column-major storage, the same
    // order as PGL4's data.
    static std::array<double, 16> entries(const Matrix& m) {
        std::array<double, 16> out{};
        Eigen::Map<Matrix>(out.data()) = m;
        return out;
    }
    static std::array<double, 4> entries(const Vector& v) { return {v[0], v[1], v[2], v[3]}; }
    static void addToEach(Matrix& m, double z) {
        // Through data(), in storage order, so entry k here is entry k of Ours::addToEach.
        for (Eigen::Index k = 0; k < 16; ++k) m.data()[k] = m.data()[k] + z;
    }
    static void addToEach(Vector& v, double z) {
        for (Eigen::Index k = 0; k < 4; ++k) v[k] = v[k] + z;
    }

    static Vector apply(const Matrix& m, const Vector& v) { return m * v; }
    static Matrix mul(const Matrix& a, const Matrix& b) { return a * b; }
    static double det(const Matrix& m) { return m.determinant(); }
    static Matrix inverse(const Matrix& m) { return m.inverse(); }
    static Vector normalize(const Vector& v) { return v.normalized(); }
    // acos of |a·b| / (|a|·|b|); min clamps a quotient rounded above 1, which acos would turn into
    // NaN. The absolute value makes a and −a coincide: (1,0,0,0) and (−1,0,0,0) give |−1| / 1 = 1
    // and a distance of 0.
    static double distance(const Vector& a, const Vector& b) {
        return std::acos(std::min(std::fabs(a.dot(b)) / (a.norm() * b.norm()), 1.0));
    }
};

struct GlmPeer {
    // Matched against RatioReporter's PEERS entry "glm".
    static constexpr const char* name = "glm";
    using Matrix = glm::dmat4;
    using Vector = glm::dvec4;

    // glm stores a 4×4 matrix column by column, as PGL4 does.
    static Matrix matrix(const PGL4& m) { return glm::make_mat4(m.data.data()); }
    static Vector vector(HomVec4 v) { return {v.x, v.y, v.z, v.w}; }
    // value_ptr points at column-major storage, so the 16 copied doubles follow PGL4's order.
    static std::array<double, 16> entries(const Matrix& m) {
        std::array<double, 16> out{};
        const double* p = glm::value_ptr(m);
        std::copy(p, p + 16, out.begin());
        return out;
    }
    static std::array<double, 4> entries(const Vector& v) { return {v[0], v[1], v[2], v[3]}; }
    static void addToEach(Matrix& m, double z) {
        // m[c][r] is column c, row r; the order does not matter here since every entry gets the
        // same z.
        for (glm::length_t c = 0; c < 4; ++c) {
            for (glm::length_t r = 0; r < 4; ++r) m[c][r] = m[c][r] + z;
        }
    }
    static void addToEach(Vector& v, double z) {
        for (glm::length_t k = 0; k < 4; ++k) v[k] = v[k] + z;
    }

    static Vector apply(const Matrix& m, const Vector& v) { return m * v; }
    static Matrix mul(const Matrix& a, const Matrix& b) { return a * b; }
    static double det(const Matrix& m) { return glm::determinant(m); }
    static Matrix inverse(const Matrix& m) { return glm::inverse(m); }
    static Vector normalize(const Vector& v) { return glm::normalize(v); }
    // The same formula as EigenPeer::distance, so the two differ only by how dot and length round.
    static double distance(const Vector& a, const Vector& b) {
        return std::acos(std::min(std::fabs(glm::dot(a, b)) / (glm::length(a) * glm::length(b)), 1.0));
    }
};

}  // namespace halvo_bench

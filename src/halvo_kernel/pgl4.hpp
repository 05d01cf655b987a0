// Projective transforms: 4×4 matrices of f64 acting on homogeneous vectors as on columns.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "halvo_kernel/homvec4.hpp"

namespace halvo_kernel {

using RowMajor4 = std::array<std::array<double, 4>, 4>;  // m[row][col]

// A plain value with no invariant: singular, infinite or NaN entries are all allowed.
struct PGL4 {
    std::array<double, 16> data;  // column-major: (row, col) at col*4 + row

    // The sixteen values in storage order, column by column. init, get and set are expanded at
    // every call site, at every optimisation level.
    [[gnu::always_inline]] static constexpr PGL4 init(std::array<double, 16> data) { return PGL4{data}; }

    static constexpr PGL4 identity() {
        return init({1.0, 0.0, 0.0, 0.0,
                     0.0, 1.0, 0.0, 0.0,
                     0.0, 0.0, 1.0, 0.0,
                     0.0, 0.0, 0.0, 1.0});
    }

    // The table is written row by row, so it is stored transposed.
    static constexpr PGL4 fromRowMajor(const RowMajor4& m) {
        PGL4 result{};
        for (std::size_t col = 0; col < 4; ++col) {
            for (std::size_t row = 0; row < 4; ++row) result.data[(col * 4) + row] = m[row][col];
        }
        return result;
    }

    // Row and col outside 0..3 panic.
    [[gnu::always_inline]] double get(std::size_t row, std::size_t col) const {
        if (row >= 4 || col >= 4) panicOutOfBounds(row, col);
        return data[(col * 4) + row];
    }
    [[gnu::always_inline]] void set(std::size_t row, std::size_t col, double val) {
        if (row >= 4 || col >= 4) panicOutOfBounds(row, col);
        data[(col * 4) + row] = val;
    }

    HomVec4 apply(HomVec4 v) const;   // M·v, neither normalised nor divided by w
    PGL4 mul(PGL4 b) const;           // a.mul(b) == a*b: b acts first
    PGL4 transpose() const;
    double det() const;
    PGL4 normalizeDet() const;        // scaled by |det|^(−1/4), so that det becomes ±1
    PGL4 inverse(double delta, std::uint32_t max_iter) const;  // of self + delta·I

private:
    [[noreturn]] static void panicOutOfBounds(std::size_t row, std::size_t col);
};

}  // namespace halvo_kernel

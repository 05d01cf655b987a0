#include "halvo_kernel/pgl4.hpp"

#include <string>

#include "platform/platform.hpp"

namespace halvo_kernel {

void PGL4::panicOutOfBounds(std::size_t row, std::size_t col) {
    halvo_platform::panic("PGL4 index out of bounds: row " + std::to_string(row) + ", col " +
                          std::to_string(col) + ", bound 4");
}

HomVec4 PGL4::apply(HomVec4 v) const {
    const std::array<double, 4> component{v.x, v.y, v.z, v.w};
    std::array<double, 4> out{};
    for (std::size_t row = 0; row < 4; ++row) {
        // Starting from +0.0 keeps a zero result +0.0 even when every product is −0.0.
        double sum = +0.0;
        for (std::size_t col = 0; col < 4; ++col) sum = sum + (get(row, col) * component[col]);
        out[row] = sum;
    }
    return HomVec4::init(out[0], out[1], out[2], out[3]);
}

PGL4 PGL4::mul(PGL4 b) const {
    PGL4 result{};
    for (std::size_t col = 0; col < 4; ++col) {
        for (std::size_t row = 0; row < 4; ++row) {
            // +0.0, as in apply: a zero entry of the product is never −0.0.
            double sum = +0.0;
            for (std::size_t k = 0; k < 4; ++k) sum = sum + (get(row, k) * b.get(k, col));
            result.set(row, col, sum);
        }
    }
    return result;
}

PGL4 PGL4::transpose() const {
    PGL4 result{};
    for (std::size_t row = 0; row < 4; ++row) {
        for (std::size_t col = 0; col < 4; ++col) result.set(row, col, get(col, row));
    }
    return result;
}

}  // namespace halvo_kernel

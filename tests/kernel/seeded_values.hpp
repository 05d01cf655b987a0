// Seeded inputs for comparing the lane kernels with the scalar arithmetic they replace: ordinary
// values mixed with those that trip vector code (±0.0, ±∞, NaN, subnormals, values near overflow).
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

#include "bits.hpp"

namespace halvo_kernel::testing {

class SeededValues {
public:
    explicit SeededValues(std::uint64_t seed) : state_(seed) {}

    double next() {
        constexpr double specials[] = {0.0, -0.0, std::numeric_limits<double>::infinity(),
                                       -std::numeric_limits<double>::infinity(),
                                       std::numeric_limits<double>::quiet_NaN(), 0x1p-1070, -0x1p-1060, 1e300,
                                       -1e300, 1e16, 1.0};
        const std::uint64_t r = nextBits();
        // One value in four is special; the rest uniform in [−2, 2).
        if ((r & 3) == 0) return specials[(r >> 2) % std::size(specials)];
        return (static_cast<double>(r >> 11) * 0x1p-51) - 2.0;
    }

    PGL4 matrix() {
        PGL4 m{};
        for (double& entry : m.data) entry = next();
        return m;
    }

    HomVec4 vector() { return HomVec4::init(next(), next(), next(), next()); }

private:
    std::uint64_t nextBits() {  // splitmix64
        state_ = state_ + 0x9e3779b97f4a7c15ULL;
        std::uint64_t z = state_;
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }

    std::uint64_t state_;
};

// Equal bits, signs of zero included; any two NaNs count as equal, since which operand's payload
// a NaN result carries depends on an operand order the compiler may swap, and nothing specifies it.
inline bool sameValue(double a, double b) { return bits(a) == bits(b) || (std::isnan(a) && std::isnan(b)); }

}  // namespace halvo_kernel::testing

// Seeded inputs for comparing the lane kernels with the scalar arithmetic they replace: ordinary
// values mixed with those that trip vector code (±0.0, ±∞, NaN, subnormals, values near overflow).
#pragma once

#include <array>
#include <cstdint>
#include <limits>

#include "bits.hpp"
#include "splitmix64.hpp"

namespace halvo_kernel::testing {

class SeededValues {
public:
    explicit SeededValues(std::uint64_t seed) : random_(seed) {}

    double next() {
        constexpr double specials[] = {0.0, -0.0, std::numeric_limits<double>::infinity(),
                                       -std::numeric_limits<double>::infinity(),
                                       std::numeric_limits<double>::quiet_NaN(), 0x1p-1070, -0x1p-1060, 1e300,
                                       -1e300, 1e16, 1.0};
        const std::uint64_t r = random_.next();
        // One value in four is special; the rest uniform in [−2, 2).
        if ((r & 3) == 0) return specials[(r >> 2) % std::size(specials)];
        return (static_cast<double>(r >> 11) * 0x1p-51) - 2.0;
    }

    PGL4 matrix() {
        PGL4 m{};
        for (double& entry : m.data) entry = next();
        return m;
    }

    // Drawn one by one: the order in which arguments are evaluated differs between compilers.
    HomVec4 vector() {
        const double x = next();
        const double y = next();
        const double z = next();
        return HomVec4::init(x, y, z, next());
    }

private:
    halvo_test::SplitMix64 random_;
};

using halvo_test::sameValue;

}  // namespace halvo_kernel::testing

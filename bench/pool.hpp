// Seeded inputs shared by the correctness gate and the benchmarks, so both see the same values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "halvo_geodesic/halvo_geodesic.hpp"
#include "halvo_kernel/halvo_kernel.hpp"

namespace halvo_bench {

using halvo_geodesic::GeodesicState;
using halvo_kernel::HomVec4;
using halvo_kernel::PGL4;

struct Pool {
    std::vector<PGL4> matrices;           // entries uniform in [−1, 1)
    std::vector<PGL4> transforms;         // rotation times scales in [0.5, 2]: the inverse converges
    std::vector<HomVec4> vectors;         // components uniform in [−1, 1)
    std::vector<HomVec4> others;          // a second, independent set of vectors
    std::vector<GeodesicState> starts;    // unit position, orthogonal unit velocity
};

Pool makePool(std::size_t count, std::uint64_t seed);

// A fixed rotation of R⁴ in all six coordinate planes: a chain x ← R·x stays bounded.
PGL4 chainRotation();

// The interval and step count of every RK4 comparison: a quarter of a half turn in 100 steps.
inline constexpr double RK4_T1 = 0.7853981633974483;
inline constexpr std::uint32_t RK4_STEPS = 100;

}  // namespace halvo_bench

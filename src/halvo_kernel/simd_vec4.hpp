// Four-lane single-precision vectors: lane-wise arithmetic, all four lanes in one operation.
#pragma once

namespace halvo_kernel {

// Lanes read as v[0]..v[3].
using SimdVec4 = float __attribute__((vector_size(16)));

// f32x4 and simdDot4 are expanded at every call site, at every optimisation level.
[[gnu::always_inline]] constexpr SimdVec4 f32x4(float x, float y, float z, float w) { return SimdVec4{x, y, z, w}; }

[[gnu::always_inline]] constexpr float simdDot4(SimdVec4 a, SimdVec4 b) {
    const SimdVec4 q = a * b;
    // Sequential in lane order, not a pairwise tree.
    return ((q[0] + q[1]) + q[2]) + q[3];
}

// v divided by its length over all four lanes, the w lane included; (0, 0, 0, 1) when the
// squared length is below 1e-15.
SimdVec4 simdNormalize3(SimdVec4 v);

}  // namespace halvo_kernel

#include "halvo_kernel/simd_vec4.hpp"

#include <cmath>

namespace halvo_kernel {

SimdVec4 simdNormalize3(SimdVec4 v) {
    const float d = simdDot4(v, v);
    // The zero bound, compared with the squared length in single precision; NaN passes on.
    if (d < 1e-15f) return f32x4(0.0f, 0.0f, 0.0f, 1.0f);
    const float length = std::sqrt(d);
    // One lane-wise division by the broadcast length, not a product with its reciprocal.
    return v / SimdVec4{length, length, length, length};
}

}  // namespace halvo_kernel

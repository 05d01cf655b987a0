#include "halvo_kernel/simd_vec4.hpp"

#include <cmath>

#include "halvo_kernel/homvec4.hpp"

namespace halvo_kernel {

SimdVec4 simdNormalize3(SimdVec4 v) {
    const float d = simdDot4(v, v);
    // The zero bound, rounded to single precision and compared with the squared length there;
    // NaN passes on.
    if (d < static_cast<float>(ZERO_BOUND)) return f32x4(0.0f, 0.0f, 0.0f, 1.0f);
    const float length = std::sqrt(d);
    // One lane-wise division by the broadcast length, not a product with its reciprocal.
    return v / SimdVec4{length, length, length, length};
}

}  // namespace halvo_kernel

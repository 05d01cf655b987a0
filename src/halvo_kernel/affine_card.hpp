// The four standard affine charts of projective 3-space.
#pragma once

#include <cstdint>

namespace halvo_kernel {

// UW is the chart w ≠ 0, UX the chart x ≠ 0, and so on.
enum class AffineCard : std::uint8_t { UW = 0, UX = 1, UY = 2, UZ = 3 };

}  // namespace halvo_kernel

// Must compile: the same build as the singular probe, with regular tables.
#include "halvo_kernel/from_homogeneous.hpp"

namespace {

constexpr halvo_kernel::RowMajor4 diagonal{{{2, 0, 0, 0}, {0, 3, 0, 0}, {0, 0, 4, 0}, {0, 0, 0, 5}}};
constexpr halvo_kernel::RowMajor4 full{{{2, -1, 0, 3}, {1, 4, 2, 0}, {0, 5, -3, 1}, {7, 0, 1, 2}}};

}  // namespace

halvo_kernel::PGL4 diagonalTableProbe() { return halvo_kernel::pglFromHomogeneous<diagonal>(); }
halvo_kernel::PGL4 fullTableProbe() { return halvo_kernel::pglFromHomogeneous<full>(); }

// Must not compile: row 2 repeats row 0, so the table is singular.
#include "halvo_kernel/from_homogeneous.hpp"

namespace {

constexpr halvo_kernel::RowMajor4 singular{{{2, -1, 0, 3}, {1, 4, 2, 0}, {2, -1, 0, 3}, {7, 0, 1, 2}}};

}  // namespace

halvo_kernel::PGL4 singularTableProbe() { return halvo_kernel::pglFromHomogeneous<singular>(); }

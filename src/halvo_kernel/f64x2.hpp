// Two f64 lanes in one SSE2 register. Each lane is rounded as a scalar f64 would be: a lane-wise
// sum, product or quotient is the scalar operation in each lane, with no fusion (the build uses
// -ffp-contract=off). Code that keeps each result in its own lane, with its own order of
// operations, therefore gives the scalar results bit for bit.
#pragma once

#include <cstring>

namespace halvo_kernel::detail {

using F64x2 = double __attribute__((vector_size(16)));

inline F64x2 splat(double value) { return F64x2{value, value}; }

// Any address: PGL4 and HomVec4 promise only 8-byte alignment.
inline F64x2 loadPair(const double* from) {
    F64x2 pair;
    std::memcpy(&pair, from, sizeof pair);
    return pair;
}

inline void storePair(double* to, F64x2 pair) { std::memcpy(to, &pair, sizeof pair); }

}  // namespace halvo_kernel::detail

// The correctness gate: before anything is timed, each peer's results are compared with ours bit
// for bit on the seeded pool.
#pragma once

#include <cstdio>

#include "pool.hpp"

namespace halvo_bench {

// Prints one line per pair; false when a pair labelled "same arithmetic" differs in any bit, or a
// pair of the same operation differs by more than rounding (then it is not the same operation).
bool runGate(const Pool& pool, std::FILE* out);

}  // namespace halvo_bench

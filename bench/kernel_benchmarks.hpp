// Registers the kernel pairs: apply, mul, det, inverse, normalize and fsDistance, each as ours,
// Eigen's and glm's, in throughput and latency mode.
#pragma once

#include "pool.hpp"

namespace halvo_bench {

// `pool` must outlive the benchmark run.
void registerKernelBenchmarks(const Pool& pool);

}  // namespace halvo_bench

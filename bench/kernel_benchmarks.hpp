// Registers the kernel pairs: apply, mul, det, inverse, normalize and fsDistance, each as ours,
// Eigen's and glm's, in throughput and latency mode; and apply and mul as our kernels compiled
// into the caller, which shows what the call itself costs.
#pragma once

#include "pool.hpp"

namespace halvo_bench {

// `pool` must outlive the benchmark run.
void registerKernelBenchmarks(const Pool& pool);

}  // namespace halvo_bench

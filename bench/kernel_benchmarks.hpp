// Registers the kernel pairs: apply, mul, det, inverse, normalize and fsDistance, each as ours,
// Eigen's and glm's, in throughput and latency mode; and apply and mul as our kernels compiled
// into the caller, which shows what the call itself costs.
#pragma once

namespace halvo_bench {

// After prepareTimedKernels (timed_kernels.hpp).
void registerKernelBenchmarks();

}  // namespace halvo_bench

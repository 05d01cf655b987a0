// The benchmark compares rounding bit for bit, so neither our kernels nor the peers may fuse a
// multiply and an add: a target with FMA lets the peers' headers pick fused paths.
#pragma once

#if defined(__FMA__)
#error "halvo_bench must be built for baseline x86-64 without FMA: drop -mfma and -march"
#endif

// The core's clock while it runs, measured with a loop of known cycle count: perf counters are
// not always available (not under this machine's hypervisor).
#pragma once

namespace halvo_bench {

// Cycles per nanosecond: the best of several timings of a chain of dependent integer additions,
// each one cycle.
double measureCyclesPerNanosecond();

}  // namespace halvo_bench

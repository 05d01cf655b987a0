// Registers the RK4 pairs: ours against Odeint's runge_kutta4_classic on one trajectory, on
// several independent ones integrated one after another, and on several stepped in lockstep.
#pragma once

#include "pool.hpp"

namespace halvo_bench {

// `pool` must outlive the benchmark run.
void registerRk4Benchmarks(const Pool& pool);

}  // namespace halvo_bench

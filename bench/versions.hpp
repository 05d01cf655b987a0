// Records the compiler and peer versions in the benchmark's context, so that every report says
// what it measured.
#pragma once

namespace halvo_bench {

void addVersionContext();

}  // namespace halvo_bench

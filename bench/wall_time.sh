#!/usr/bin/env bash
# The wall time of a passing halvo_check run beside that of a trivial static program, both built
# in build-bench/ with the shipped flags: what the self-check costs beyond starting a process.
# Uses hyperfine (installed from Debian when missing), else a loop timed with date.
set -euo pipefail
cd "$(dirname "$0")/.."

runs=${RUNS:-500}
if ! command -v hyperfine >/dev/null 2>&1; then
  export DEBIAN_FRONTEND=noninteractive
  { apt-get update -q && apt-get install -y -q hyperfine; } >/dev/null 2>&1 || true
fi

cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHALVO_BUILD_BENCH=ON -DHALVO_BUILD_TESTS=OFF >/dev/null
cmake --build build-bench -j"$(nproc)" --target halvo_check >/dev/null
trivial=build-bench/trivial_static
printf 'int main() { return 0; }\n' | c++ -O2 -static -x c++ - -o "$trivial"
./build-bench/halvo_check 2>/dev/null || { echo "bench/wall_time.sh: halvo_check did not pass" >&2; exit 1; }

if command -v hyperfine >/dev/null 2>&1; then
  exec hyperfine -N --warmup 20 --runs "$runs" "./build-bench/halvo_check" "./$trivial"
fi
for program in ./build-bench/halvo_check "./$trivial"; do
  start=$(date +%s.%N)
  for _ in $(seq "$runs"); do "$program" 2>/dev/null; done
  stop=$(date +%s.%N)
  awk -v p="$program" -v a="$start" -v b="$stop" -v n="$runs" \
    'BEGIN { printf "%s: %.3f ms per run (mean of %d)\n", p, (b - a) * 1000 / n, n }'
done

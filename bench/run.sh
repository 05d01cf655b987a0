#!/usr/bin/env bash
# Installs what the benchmark needs, builds halvo_bench through the bench preset (build-bench/,
# the shipped build's flags: RelWithDebInfo, -O2 -ffp-contract=off, baseline x86-64) and runs
# it: the correctness gate first, then every pair, ours beside Eigen, glm and Boost.Odeint, and
# the ratio table.
#
#   bench/run.sh                 the full run: pinned to core 0, 10 repetitions, medians
#   bench/run.sh --smoke         one short pass for CI; the gate decides, timings never do
#   bench/run.sh [--smoke] ARGS  further Google Benchmark arguments, e.g. --benchmark_filter=mul
set -euo pipefail
cd "$(dirname "$0")/.."

smoke=false
if [ "${1:-}" = "--smoke" ]; then
  smoke=true
  shift
fi

packages=(g++ cmake libbenchmark-dev libeigen3-dev libglm-dev libboost-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ "${#missing[@]}" -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q "${missing[@]}"
fi

cmake --preset bench >/dev/null
cmake --build --preset bench

# The benchmark must refuse a target with FMA, where the peers' headers would fuse.
if c++ -std=c++23 -fsyntax-only -mfma -x c++ bench/no_fma.hpp 2>/dev/null; then
  echo "bench/run.sh: bench/no_fma.hpp does not refuse a build with FMA" >&2
  exit 1
fi

bench=build-bench/bench/halvo_bench
if [ "$smoke" = true ]; then
  exec "$bench" --benchmark_min_time=0.001 "$@"
fi

# One core, so that no migration between cores enters a timing; repetitions interleaved at
# random, so that a slow stretch of the machine does not fall on one implementation only.
pin=()
if command -v taskset >/dev/null 2>&1; then
  pin=(taskset -c 0)
fi
echo "halvo_bench on $(lscpu | sed -n 's/^Model name: *//p'), $(c++ --version | head -n 1)"
exec "${pin[@]}" "$bench" --benchmark_repetitions=10 --benchmark_report_aggregates_only=true \
  --benchmark_enable_random_interleaving=true "$@"

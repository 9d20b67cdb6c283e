#!/usr/bin/env bash
# Runs hostprobe's benchmarks from a build folder (default: build/default): the long INFINITE
# run on loopback, offscreen, for BENCH_PING_ROUNDS rounds (default 1,000,000); the run's pace
# with the graph window closed and open, BENCH_GRAPH_ROUNDS rounds a turn (default 50,000);
# the memory of BENCH_GRAPH_RESULTS synthetic results (default 10,000,000); the interval's
# accuracy over BENCH_INTERVAL_ROUNDS rounds (default 60); and, as root, how soon a press
# ends a run during a 30 s time-out.
set -euo pipefail
build="${1:-build/default}"
"$build/bench/pingtool/long_run_bench" "${BENCH_PING_ROUNDS:-1000000}"
"$build/bench/pingtool/graph_pace_bench" "${BENCH_GRAPH_ROUNDS:-50000}"
"$build/bench/pingtool/graph_memory_bench" "${BENCH_GRAPH_RESULTS:-10000000}"
"$build/bench/pingtool/interval_bench" "${BENCH_INTERVAL_ROUNDS:-60}"
if [ "$(id -u)" = 0 ]; then
  "$build/bench/pingtool/run_stop_bench"
else
  echo "run_stop_bench: skipped, needs root for a network namespace"
fi

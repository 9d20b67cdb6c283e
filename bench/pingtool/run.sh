#!/usr/bin/env bash
# Runs hostprobe's long-run benchmark from a build folder (default: build/default): an
# INFINITE run on loopback, offscreen, for BENCH_PING_ROUNDS rounds (default 1,000,000).
set -euo pipefail
build="${1:-build/default}"
"$build/bench/pingtool/long_run_bench" "${BENCH_PING_ROUNDS:-1000000}"

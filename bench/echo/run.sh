#!/usr/bin/env bash
# Runs the echo engine's benchmarks from a build folder (default: build/default) and prints
# the comparison with iputils ping and fping, ratios included.
set -euo pipefail
build="${1:-build/default}"
count="${2:-200}"
bin="$build/bench/echo"
"$bin/echo_compare" "$count"
"$bin/echo_bench"
"$bin/lookup_latency_bench"
"$bin/served_echo_bench"

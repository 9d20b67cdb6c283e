#!/usr/bin/env bash
# Runs both presets' suites several times over with busy loops beside them, as on a machine
# that is building something else at the same time. A test that waits for a time instead of
# for the event it needs fails here, sooner or later.
#
#   scripts/test-load.sh [ctest arguments...]
#
# TEST_LOAD_ROUNDS (default 3) sets the rounds, TEST_LOAD_BUSY (default 3) the busy loops,
# JOBS (default: the number of processors) ctest's parallel jobs. Both presets are built
# first, without the loops. Each round's failures are listed at the end, and the script
# fails if any test failed in any round; each run's full output is kept in build/test-load.
set -euo pipefail
cd "$(dirname "$0")/.."

rounds=${TEST_LOAD_ROUNDS:-3}
busy=${TEST_LOAD_BUSY:-3}
jobs=${JOBS:-$(nproc)}
presets=(default sanitize)

for preset in "${presets[@]}"; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
done

logs=build/test-load
rm -rf "$logs"
mkdir -p "$logs"

loops=()
stop_loops() {
  for pid in "${loops[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
}
trap stop_loops EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
for _ in $(seq "$busy"); do
  sh -c 'while :; do :; done' &
  loops+=($!)
done
echo "test-load: $busy busy loops running (${loops[*]}), $rounds rounds of ${presets[*]}"

summary=()
failed=0
for round in $(seq "$rounds"); do
  for preset in "${presets[@]}"; do
    log="$logs/round-$round-$preset.log"
    # ctest lists the failed tests of its last run here, and only when there are some.
    failures="build/$preset/Testing/Temporary/LastTestsFailed.log"
    rm -f "$failures"
    started=$SECONDS
    status=passed
    if ! ctest --preset "$preset" -j "$jobs" "$@" >"$log" 2>&1; then
      status=failed
      failed=1
    fi
    line="round $round, $preset: $status in $((SECONDS - started)) s"
    if [ -f "$failures" ]; then
      line+=": $(cut -d: -f2- "$failures" | paste -sd ' ')"
    fi
    echo "test-load: $line"
    summary+=("$line")
  done
done

echo
echo "test-load summary ($busy busy loops, logs in $logs):"
printf '  %s\n' "${summary[@]}"
exit "$failed"

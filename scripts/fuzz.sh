#!/usr/bin/env bash
# Runs every fuzz target of the sanitize preset for a while and keeps what it learnt.
#
#   scripts/fuzz.sh [SECONDS] [TARGET...]
#
# Each target (all of them, or those named: list_file, install_record, ...) runs for
# SECONDS (default 60) on one core, from its corpus in tests/fuzz/corpus/NAME and what
# earlier runs found in build/fuzz/NAME. Afterwards the inputs that reach code the
# corpus does not are merged into tests/fuzz/corpus/NAME, for a commit. A target that
# finds a fault stops there: its input lies in build/fuzz/NAME-crash-*, and the script goes
# on with the next target and exits non-zero at the end.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
shift || true
cmake --preset sanitize >/dev/null
cmake --build --preset sanitize -j "${JOBS:-$(nproc)}" --target fuzz_targets

failed=()
for manifest in build/sanitize/fuzz/*.target; do
  name=$(basename "$manifest" .target)
  if [ $# -gt 0 ] && [[ " $* " != *" $name "* ]]; then
    continue
  fi
  { read -r program; read -r seeds; } <"$manifest"
  found="build/fuzz/$name"
  mkdir -p "$found"
  echo "fuzz: $name for $seconds s"
  if ! "$program" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
      -print_final_stats=1 -artifact_prefix="build/fuzz/$name-" "$found" "$seeds"; then
    failed+=("$name")
    continue
  fi
  "$program" -merge=1 -rss_limit_mb=2048 -max_len=65536 "$seeds" "$found" 2>&1 |
    grep -E '^MERGE-OUTER: [0-9]+ new files' || true
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: faults found by ${failed[*]}; their inputs are in build/fuzz" >&2
  exit 1
fi

#!/usr/bin/env bash
# Times the install run's block copy against cp on the same local file system, in one run:
# one 1 GiB file, and 5,000 files of 4 KiB; then the cost of the message pump and the
# progress bar over the same loop without them. Prints the ratios.
#
#   bench/setup/run.sh [BUILD-DIR]     (default build/default)
set -euo pipefail

build=${1:-build/default}
driver="$build/bench/setup/setup_copy_driver"
[ -x "$driver" ] || { echo "build $driver first" >&2; exit 1; }
export QT_QPA_PLATFORM=offscreen

work=$(mktemp -d -p "${BENCH_TMPDIR:-/var/tmp}" setup-copy-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT

now() { date +%s.%N; }
seconds_of() { # runs a command, prints its wall time in seconds
  local start end
  start=$(now); "$@" >/dev/null; end=$(now)
  echo "$end - $start" | bc -l
}
ratio() { echo "scale=2; $1 / $2" | bc -l; }
fresh() { rm -rf "$work/out"; mkdir -p "$work/out"; sync; }
# The better of three runs, each on an empty target folder.
best_of_three() {
  local best="" t
  for _ in 1 2 3; do
    fresh
    t=$("$@")
    if [ -z "$best" ] || [ "$(echo "$t < $best" | bc -l)" = 1 ]; then best=$t; fi
  done
  echo "$best"
}
driver_time() { "$driver" "$1" "$work/out" "$2"; }
cp_time() { # the large file with cp, the folder of small files with cp -r
  if [ "$1" = "$work/large" ]; then seconds_of cp "$1/big.bin" "$work/out/"
  else seconds_of cp -r "$1/." "$work/out/"; fi
}

mkdir -p "$work/large" "$work/small"
head -c 1G /dev/urandom >"$work/large/big.bin"
for i in $(seq 1 5000); do head -c 4096 /dev/urandom >"$work/small/f$i.bin"; done
sync

for set in large small; do
  ours=$(best_of_three driver_time "$work/$set" pump)
  bare=$(best_of_three driver_time "$work/$set" bare)
  theirs=$(best_of_three cp_time "$work/$set")
  echo "$set: install copy ${ours}s, without pump and bar ${bare}s, cp ${theirs}s"
  echo "$set: install copy / cp = $(ratio "$ours" "$theirs") (goal <= 2)"
  echo "$set: pump and bar overhead = $(ratio "$ours" "$bare") (goal <= 1.05)"
done

#!/usr/bin/env bash
# Times the install run's block copy against cp on the same local file system, in one run:
# one 1 GiB file, and 5,000 files of 4 KiB; then the cost of the message pump and the
# progress bar over the same loop without them; then the whole install run, which moves the
# files durably (sources deleted in batches, each after one flush), against the shell's own
# durable move of the same files: cp -r, sync, rm -r. Prints the ratios. BENCH_ROUNDS sets
# the number of rounds (default 5).
#
#   bench/setup/run.sh [BUILD-DIR]     (default build/default)
set -euo pipefail

build=${1:-build/default}
driver="$build/bench/setup/setup_copy_driver"
install_driver="$build/bench/setup/setup_install_driver"
for program in "$driver" "$install_driver"; do
  [ -x "$program" ] || { echo "build $program first" >&2; exit 1; }
done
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
driver_time() { "$driver" "$1" "$work/out" "$2"; }
cp_time() { # the large file with cp, the folder of small files with cp -r
  if [ "$1" = "$work/large" ]; then seconds_of cp "$1/big.bin" "$work/out/"
  else seconds_of cp -r "$1/." "$work/out/"; fi
}
lower() { if [ "$(echo "$2 < $1" | bc -l)" = 1 ]; then echo "$2"; else echo "$1"; fi; }

# The best of the rounds, each timing the three contenders in turn on an empty target
# folder, so that a machine busy with other work slows all three alike.
rounds=${BENCH_ROUNDS:-5}
compare() {
  local set=$1 ours=999999 bare=999999 theirs=999999
  for _ in $(seq 1 "$rounds"); do
    fresh; ours=$(lower "$ours" "$(driver_time "$work/$set" pump)")
    fresh; bare=$(lower "$bare" "$(driver_time "$work/$set" bare)")
    fresh; theirs=$(lower "$theirs" "$(cp_time "$work/$set")")
  done
  echo "$set: install copy ${ours}s, without pump and bar ${bare}s, cp ${theirs}s"
  echo "$set: install copy / cp = $(ratio "$ours" "$theirs") (goal <= 2)"
  echo "$set: pump and bar overhead = $(ratio "$ours" "$bare") (goal <= 1.05)"
}

mkdir -p "$work/large" "$work/small"
head -c 1G /dev/urandom >"$work/large/big.bin"
for i in $(seq 1 5000); do head -c 4096 /dev/urandom >"$work/small/f$i.bin"; done
sync

for set in large small; do compare "$set"; done

# A package folder holding a fresh copy of the set, on disk before any clock starts.
stage() { rm -rf "$work/pkg" "$work/out"; mkdir -p "$work/out"; cp -r "$work/$1" "$work/pkg"; sync; }
moved_whole() { # every file of the set is in out and none is left in the package folder
  local left
  left=$(find "$work/pkg" -type f ! -name Setup.lst 2>/dev/null | wc -l)
  [ "$left" = 0 ] && diff -r "$work/$1" "$work/out" >/dev/null ||
    { echo "the move of $1 lost or left files" >&2; exit 1; }
}
install_time() { # SET [BATCH-FILES BATCH-MIB]
  local set=$1 t; shift
  t=$("$install_driver" "$work/pkg" "$work/out" "$@"); moved_whole "$set"; echo "$t"
}
shell_time() { # SET
  local t; t=$(seconds_of bash -c "cp -r '$work/pkg/.' '$work/out/' && sync && rm -r '$work/pkg'")
  moved_whole "$1"; echo "$t"
}

durable() {
  local set=$1 ours=999999 theirs=999999 t
  for _ in $(seq 1 "$rounds"); do
    stage "$set"; t=$(install_time "$set"); ours=$(lower "$ours" "$t")
    stage "$set"; t=$(shell_time "$set"); theirs=$(lower "$theirs" "$t")
  done
  echo "$set: install run ${ours}s, cp -r + sync + rm -r ${theirs}s"
  echo "$set: install run / shell's durable move = $(ratio "$ours" "$theirs")"
}

for set in large small; do durable "$set"; done
# What batching saves: the same run with a flush for every file.
stage small
t=$(install_time small 1 1024)
echo "small: install run flushing after every file ${t}s (one round)"

#!/usr/bin/env bash
# What the install record costs an install of one 1 GiB file: the content hash of every
# file, the record, the copy of setup that uninstalls and its menu entry. Times the install
# run of a build made without them (BEFORE-BUILD, for instance one of the commit before)
# against this build's (AFTER-BUILD), in turns, in one run:
#  - on one file system (package and destination on the disk under BENCH_TMPDIR), where the
#    kernel copies the blocks and the hash reads each block back from the page cache;
#  - across file systems (the package on a tmpfs the bench mounts, so it needs root), where
#    each block goes through the copy buffer and is hashed there.
# Then what the choice for kernel-copied blocks rests on: the same copy with no hash, with
# each block read back from the source's range just copied, with each 256 KiB read back,
# and with the whole target read back once written; wall time and the CPU time it used.
# Prints the figures and the ratios (goal: after / before <= 1.05). BENCH_ROUNDS sets the
# rounds, the best of which counts (default 3).
#
#   bench/setup/record_cost.sh BEFORE-BUILD [AFTER-BUILD]   (default build/default)
set -euo pipefail
shopt -s inherit_errexit
trap 'echo "${BASH_SOURCE[0]}: line $LINENO failed" >&2' ERR

[ $# -ge 1 ] || { echo "usage: $0 BEFORE-BUILD [AFTER-BUILD]" >&2; exit 2; }
before="$1/bench/setup/setup_install_driver"
after="${2:-build/default}/bench/setup/setup_install_driver"
readback="${2:-build/default}/bench/setup/setup_hash_readback"
command -v /usr/bin/time >/dev/null || { echo "/usr/bin/time (GNU time) is missing" >&2; exit 1; }
for program in "$before" "$after" "$readback"; do
  [ -x "$program" ] || { echo "build $program first" >&2; exit 1; }
done
export QT_QPA_PLATFORM=offscreen

work=$(mktemp -d -p "${BENCH_TMPDIR:-/var/tmp}" setup-record-bench.XXXXXX)
mounted=""
cleanup() {
  [ -z "$mounted" ] || umount "$mounted"
  rm -rf "$work"
}
trap cleanup EXIT
# The records and menu entries of the runs go here, never to the user's own.
export XDG_DATA_HOME="$work/data"

rounds=${BENCH_ROUNDS:-3}
lower() { if [ "$(echo "$2 < $1" | bc -l)" = 1 ]; then echo "$2"; else echo "$1"; fi; }
ratio() { echo "scale=3; $1 / $2" | bc -l; }
quietly() { "$@" 2>"$work/driver.err" || { cat "$work/driver.err" >&2; return 1; }; }

mkdir -p "$work/src"
head -c 1G /dev/urandom >"$work/src/big.bin"
sync

# A fresh package in PACKAGE-FOLDER and an empty destination, with no record of an earlier
# install, all on the disk before the clock starts.
stage() {
  rm -rf "${1:?}"/* "$work/out" "$work/data"
  mkdir -p "$1" "$work/out"
  cp "$work/src/big.bin" "$1/"
  sync
}
# Prints the run's wall time and the CPU time (user + system) it used. On a machine busy
# with other work the wall time swings with the share of the processors the run gets; the
# CPU time tells what the run itself costs.
install_time() { # DRIVER PACKAGE-FOLDER
  local t
  t=$(quietly /usr/bin/time -f "%U %S" -o "$work/cpu" "$1" "$2" "$work/out")
  cmp -s "$work/src/big.bin" "$work/out/big.bin" || { echo "the install lost bytes" >&2; exit 1; }
  echo "$t $(awk '{ print $1 + $2 }' "$work/cpu")"
}

compare() { # NAME PACKAGE-FOLDER
  local name=$1 package=$2 round who t cpu
  local -A wall=([old]=999999 [new]=999999) used=([old]=999999 [new]=999999)
  for round in $(seq 1 "$rounds"); do
    # Each round in the other order, so that neither always follows the other's flush.
    for who in $([ $((round % 2)) = 1 ] && echo old new || echo new old); do
      stage "$package"
      read -r t cpu < <(install_time "$([ "$who" = old ] && echo "$before" || echo "$after")" \
        "$package")
      wall[$who]=$(lower "${wall[$who]}" "$t")
      used[$who]=$(lower "${used[$who]}" "$cpu")
    done
  done
  echo "$name: install run of 1 GiB without the record ${wall[old]}s" \
    "(CPU ${used[old]}s), with it ${wall[new]}s (CPU ${used[new]}s)," \
    "with / without = $(ratio "${wall[new]}" "${wall[old]}") (goal <= 1.05)," \
    "CPU added $(echo "${used[new]} - ${used[old]}" | bc -l)s"
}

compare "one file system" "$work/pkg"
if [ "$(id -u)" = 0 ]; then
  mkdir -p "$work/pkgfs"
  mount -t tmpfs -o size=1100m tmpfs "$work/pkgfs"
  mounted="$work/pkgfs"
  compare "across file systems (package on tmpfs)" "$work/pkgfs"
else
  echo "across file systems: skipped, mounting the package's tmpfs needs root"
fi

# The copy alone, on one file system, with each way of hashing the kernel's blocks: the best
# wall time, and the CPU time (user + system) of that round.
declare -A best=([none]=999999 [block]=999999 [chunk]=999999 [whole]=999999) cpu=()
for round in $(seq 1 "$rounds"); do
  for how in none block chunk whole; do
    rm -f "$work/out/big.bin"
    read -r t used < <(/usr/bin/time -f "%U %S" -o "$work/cpu" \
      "$readback" "$work/src/big.bin" "$work/out/big.bin" "$how" 2>"$work/driver.err" |
      tr '\n' ' '; awk '{ print $1 + $2 }' "$work/cpu")
    if [ "$(echo "$t < ${best[$how]}" | bc -l)" = 1 ]; then best[$how]=$t; cpu[$how]=$used; fi
  done
done
echo "kernel copy of 1 GiB in 20 KiB blocks, wall (CPU) seconds: no hash ${best[none]} (${cpu[none]});" \
  "each block read back from the source and hashed ${best[block]} (${cpu[block]});" \
  "each 256 KiB read back and hashed ${best[chunk]} (${cpu[chunk]});" \
  "the whole target read back and hashed after ${best[whole]} (${cpu[whole]})"

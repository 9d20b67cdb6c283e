#!/usr/bin/env bash
# Times the installer against the shell, in one run, for two sets: one 1 GiB file, and 5,000
# files of 4 KiB.
#  - The install run's block copy against cp, and the cost of the message pump and the
#    progress bar over the same loop without them.
#  - The installer's wizard end to end (from Next on the ready page until the success page
#    is shown and the last source is gone), moving the files durably, against the shell:
#    with the package on the destination's file system, where files are moved by name,
#    against mv and sync (and, for scale, cp -r, sync and rm -r); with the package on a tmpfs
#    of its own (mounted here; needs root), where files are copied, against cp -r, sync and
#    rm -r. The install run alone is timed beside the wizard on the destination's disk.
#    Given an older build as well, its wizard is timed in the same rounds, for figures
#    before and after a change.
#  - The system calls per small file, counted with strace over runs of N and 2N files so
#    that what a run costs once drops out, for the install run, cp -r and the shell's
#    durable move; and where the install run's calls go.
# Prints the figures and their ratios. BENCH_ROUNDS sets the number of timed rounds
# (default 5), each taking the contenders in turn; the best round of each counts.
#
#   bench/setup/run.sh [BUILD-DIR [OLDER-BUILD-DIR]]     (default build/default)
set -euo pipefail
shopt -s inherit_errexit
trap 'echo "${BASH_SOURCE[0]}: line $LINENO failed" >&2' ERR

build=${1:-build/default}
older=${2:-}
older_wizard=${older:+$older/bench/setup/setup_wizard_driver}
[ -z "$older" ] || [ -x "$older_wizard" ] || { echo "build $older_wizard first" >&2; exit 1; }
driver="$build/bench/setup/setup_copy_driver"
install_driver="$build/bench/setup/setup_install_driver"
wizard_driver="$build/bench/setup/setup_wizard_driver"
for program in "$driver" "$install_driver" "$wizard_driver"; do
  [ -x "$program" ] || { echo "build $program first" >&2; exit 1; }
done
command -v strace >/dev/null || { echo "strace is missing: run scripts/bootstrap.sh" >&2; exit 1; }
export QT_QPA_PLATFORM=offscreen

work=$(mktemp -d -p "${BENCH_TMPDIR:-/var/tmp}" setup-copy-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT

# shellcheck source=bench/setup/timing.sh
source "$(dirname "${BASH_SOURCE[0]}")/timing.sh"
fresh() { rm -rf "$work/out"; mkdir -p "$work/out"; sync; }
driver_time() { quietly "$driver" "$1" "$work/out" "$2"; }
cp_time() { # the large file with cp, the folder of small files with cp -r
  if [ "$1" = "$work/large" ]; then seconds_of cp "$1/big.bin" "$work/out/"
  else seconds_of cp -r "$1/." "$work/out/"; fi
}

# The best of the rounds, each timing the three contenders in turn on an empty target
# folder, so that a machine busy with other work slows all three alike.
rounds=${BENCH_ROUNDS:-5}
compare() {
  local set=$1 ours=999999 bare=999999 theirs=999999 round who
  for round in $(seq 0 $((rounds - 1))); do
    for who in $(in_turn "$round" pump bare cp); do
      fresh
      case $who in
        pump) ours=$(lower "$ours" "$(driver_time "$work/$set.names" pump)") ;;
        bare) bare=$(lower "$bare" "$(driver_time "$work/$set.names" bare)") ;;
        cp) theirs=$(lower "$theirs" "$(cp_time "$work/$set")") ;;
      esac
    done
  done
  echo "$set: install copy ${ours}s, without pump and bar ${bare}s, cp ${theirs}s"
  echo "$set: install copy / cp = $(ratio "$ours" "$theirs"), without pump and bar / cp =" \
    "$(ratio "$bare" "$theirs") (no goal of their own: they bound the moves below)"
  echo "$set: pump and bar overhead = $(ratio "$ours" "$bare") (goal <= 1.05)"
}

mkdir -p "$work/large" "$work/small"
head -c 1G /dev/urandom >"$work/large/big.bin"
for i in $(seq 1 5000); do head -c 4096 /dev/urandom >"$work/small/f$i.bin"; done
# Every file of a set gets a second name: a source with other names of its own stays, so the
# copier copies it block by block even on the destination's file system.
for set in large small; do cp -al "$work/$set" "$work/$set.names"; done
sync

for set in large small; do compare "$set"; done

# What bounds the pump's share: a pass with nothing waiting, and the least a check for
# pending input would cost in its place (a poll, as the pass itself makes).
pump_pass="$build/bench/setup/setup_pump_pass"
if [ -x "$pump_pass" ]; then
  read -r pass check < <(quietly "$pump_pass")
  echo "pump: one pass with nothing waiting ${pass} ns; a check for pending input alone" \
    "(one poll of one descriptor) ${check} ns"
fi

# Every mover takes the package folder to the wizard's default destination for product Bench
# on drive C:, made beforehand as a user would have it. The package folder lies on the
# destination's disk, or on a tmpfs of its own.
out="$work/c/Program Files/Dravo/Bench"
ram="$work/ram"
use_package() { # FOLDER: where the package is staged, mapped as drive P:
  pkg=$1
  export OLVANE_DRIVES="C=$work/c;P=$pkg"
}
use_package "$work/pkg"
# A package folder holding a fresh copy of the set, on disk before any clock starts.
stage() {
  rm -rf "$pkg" "$work/c"; mkdir -p "$out"; cp -r "$work/$1" "$pkg"; sync
}
moved_whole() { # every file of the set is in out and none is left in the package folder
  local left=0
  [ ! -d "$pkg" ] || left=$(find "$pkg" -type f ! -name Setup.lst | wc -l)
  if [ "$left" != 0 ] || ! diff -r "$work/$1" "$out" >/dev/null; then
    echo "the move of $1 lost or left files" >&2; exit 1
  fi
}
install_time() { # SET [BATCH-FILES BATCH-MIB]
  local set=$1 t; shift
  t=$(quietly "$install_driver" "$pkg" "$out" "$@"); moved_whole "$set"; echo "$t"
}
wizard_time() { # SET [DRIVER]: the wall time the driver prints first
  local t; t=$(quietly "${2:-$wizard_driver}" "$pkg"); moved_whole "$1"; echo "${t%% *}"
}
timed_move() { # SET COMMAND...: the seconds the command takes to move the package to out
  local set=$1 t; shift
  t=$(seconds_of "$@" "$pkg" "$out"); moved_whole "$set"; echo "$t"
}
# shellcheck disable=SC2016 # the moves' own arguments, PACKAGE and TARGET
shell_move=(bash -c 'cp -r "$1/." "$2/" && sync && rm -r "$1"' shell-move)
# shellcheck disable=SC2016
rename_move=(bash -c 'mv "$1"/* "$2"/ && sync' rename-move)

# The best of the rounds of each contender, the contenders taking turns on fresh stagings.
declare -A best
race() { # SET CONTENDER...
  local set=$1 round who t; shift
  for who in "$@"; do best[$who]=999999; done
  for round in $(seq 0 $((rounds - 1))); do
    for who in $(in_turn "$round" "$@"); do
      stage "$set"
      case $who in
        wizard) t=$(wizard_time "$set") ;;
        older) t=$(wizard_time "$set" "$older_wizard") ;;
        install) t=$(install_time "$set") ;;
        mv) t=$(timed_move "$set" "${rename_move[@]}") ;;
        shell) t=$(timed_move "$set" "${shell_move[@]}") ;;
      esac
      best[$who]=$(lower "${best[$who]}" "$t")
    done
  done
}
older_line() { # SET REFERENCE NAME: the older build's wizard beside this one's
  [ -n "$older" ] || return 0
  echo "$1: older build's wizard install ${best[older]}s," \
    "/ $3 = $(ratio "${best[older]}" "$2"); this build / older = $(ratio "${best[wizard]}" "${best[older]}")"
}

move_goal_of() { if [ "$1" = large ]; then echo 5; else echo 2; fi; }
copy_goal_of() { if [ "$1" = large ]; then echo 1.25; else echo 1.5; fi; }
one_disk() { # SET: the package on the destination's disk, where files move by name
  local set=$1
  race "$set" wizard install mv shell ${older:+older}
  echo "$set, one disk: wizard install ${best[wizard]}s, install run alone ${best[install]}s," \
    "mv + sync ${best[mv]}s, cp -r + sync + rm -r ${best[shell]}s"
  echo "$set, one disk: wizard install / mv + sync = $(ratio "${best[wizard]}" "${best[mv]}")" \
    "(goal <= $(move_goal_of "$set")); install run alone / mv + sync =" \
    "$(ratio "${best[install]}" "${best[mv]}")"
  older_line "$set, one disk" "${best[mv]}" "mv + sync"
}
own_disk() { # SET: the package on a tmpfs of its own, the destination on disk
  local set=$1
  race "$set" wizard shell ${older:+older}
  echo "$set, package on a tmpfs: wizard install ${best[wizard]}s, cp -r + sync + rm -r" \
    "${best[shell]}s"
  echo "$set, package on a tmpfs: wizard install / cp -r + sync + rm -r =" \
    "$(ratio "${best[wizard]}" "${best[shell]}") (goal <= $(copy_goal_of "$set"))"
  older_line "$set, package on a tmpfs" "${best[shell]}" "cp -r + sync + rm -r"
}

for set in large small; do one_disk "$set"; done
mkdir -p "$ram"
if mount -t tmpfs -o size=2g bench-package "$ram" 2>/dev/null; then
  trap 'umount "$ram"; rm -rf "$work"' EXIT
  use_package "$ram/pkg"
  for set in large small; do own_disk "$set"; done
  use_package "$work/pkg"
else
  echo "package on a tmpfs: skipped, a tmpfs cannot be mounted here (needs root)"
fi

# What batching saves: the same run with a flush for every file.
stage small
t=$(install_time small 1 1024)
echo "small: install run flushing after every file ${t}s (one round)"

# System calls: each mover's count over 2N files less its count over N files, per file.
calls_n=500
subset() { # FOLDER COUNT: the first COUNT files of the small set
  mkdir -p "$1"; for i in $(seq 1 "$2"); do cp "$work/small/f$i.bin" "$1/"; done
}
subset "$work/n1" "$calls_n"
subset "$work/n2" $((2 * calls_n))
counts() { # COMMAND...: runs it under strace, prints "call count" for each system call
  quietly strace -f -c -o "$work/strace.txt" "$@" >/dev/null
  awk '$4 ~ /^[0-9]+$/ && $NF != "total" { print $NF, $4 }' "$work/strace.txt"
}
install_counts() { stage "$1"; counts "$install_driver" "$work/pkg" "$out"; }
bare_counts() { stage "$1"; counts "$install_driver" "$work/pkg" "$out" bare; }
cp_counts() { rm -rf "$work/c"; mkdir -p "$out"; counts cp -r "$work/$1/." "$out/"; }
shell_counts() { stage "$1"; counts "${shell_move[@]}" "$work/pkg" "$out"; }
per_file() { # COUNTS-OVER-N COUNTS-OVER-2N: "call calls-per-file", most first
  awk -v n="$calls_n" 'NR == FNR { once[$1] = $2; next } { twice[$1] = $2 }
    END { for (c in once) if (!(c in twice)) twice[c] = 0
          for (c in twice) printf "%s %.2f\n", c, (twice[c] - once[c]) / n }' "$1" "$2" |
    sort -k2,2 -rn
}
total_of() { awk '{ sum += $2 } END { printf "%.2f\n", sum }' "$1"; }
for mover in install bare cp shell; do
  "${mover}_counts" n1 >"$work/$mover.n1"
  "${mover}_counts" n2 >"$work/$mover.n2"
  per_file "$work/$mover.n1" "$work/$mover.n2" >"$work/$mover.per-file"
done
install_calls=$(total_of "$work/install.per-file")
cp_calls=$(total_of "$work/cp.per-file")
echo "small: system calls per 4 KiB file (over $((2 * calls_n)) files less over $calls_n):" \
  "install run $install_calls, cp -r $cp_calls," \
  "cp -r + sync + rm -r $(total_of "$work/shell.per-file")"
bare_calls=$(total_of "$work/bare.per-file")
echo "small: install run's system calls per file = $install_calls," \
  "/ cp -r = $(ratio "$install_calls" "$cp_calls")"
echo "small: of which the files' own (the run without the pump and bar) = $bare_calls (goal <= 14)," \
  "the pump's passes (one per file moved by name, one per block copied) and the bar's drawing" \
  "$(echo "$install_calls - $bare_calls" | bc -l)"
echo "small: install run's system calls per file, the most made:"
awk '$2 >= 0.05' "$work/install.per-file" | head -n 12 | awk '{ printf "  %-20s %7.2f\n", $1, $2 }'

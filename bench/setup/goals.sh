#!/usr/bin/env bash
# The installer's goals against the shell, side by side in one run, the wizard on a real
# display (Xvfb with the openbox window manager, started here) rather than offscreen, where
# a pass of the message pump costs next to nothing whatever it does:
#  - one file system (package and destination on the disk under BENCH_TMPDIR), 5,000 files
#    of 4 KiB and one file of 1 GiB: setup --unattended to its exit, and the wizard from Next
#    on the ready page to the last source gone, against mv + sync
#    (goals: small <= 2x, large <= 5x);
#  - the package on a tmpfs of its own (mounted here; needs root): the wizard against
#    cp -r + sync + rm -r (goals: small <= 1.5x, large <= 1.25x);
#  - 50,000 files of 4 KiB on one file system: setup --unattended against mv + sync
#    (goal <= 3x).
# Each contender runs on a fresh staging, the contenders taking turns; the best of
# BENCH_ROUNDS rounds (default 3) counts. BENCH_SETS picks the sets (default
# "small large many").
#
#   bench/setup/goals.sh [BUILD-DIR]     (default build/default)
set -euo pipefail
shopt -s inherit_errexit
trap 'echo "${BASH_SOURCE[0]}: line $LINENO failed" >&2' ERR

build=${1:-build/default}
setup_program="$build/setup/setup"
wizard_driver="$build/bench/setup/setup_wizard_driver"
for program in "$setup_program" "$wizard_driver"; do
  [ -x "$program" ] || { echo "build $program first" >&2; exit 1; }
done
for tool in Xvfb openbox bc; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: run scripts/bootstrap.sh" >&2; exit 1; }
done

work=$(mktemp -d -p "${BENCH_TMPDIR:-/var/tmp}" setup-goals.XXXXXX)
ram="$work/ram"
display_pids=()
cleanup() {
  local pid
  for pid in "${display_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  mountpoint -q "$ram" 2>/dev/null && umount "$ram"
  rm -rf "$work"
}
trap cleanup EXIT
# The records and menu entries of the runs go here, never to the user's own.
export XDG_DATA_HOME="$work/data"

# A display of our own with a window manager, as a desktop has one.
start_display() {
  local number
  for number in $(seq 90 120); do
    [ -e "/tmp/.X11-unix/X$number" ] || [ -e "/tmp/.X$number-lock" ] || break
  done
  Xvfb ":$number" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
  display_pids+=($!)
  for _ in $(seq 1 100); do [ -e "/tmp/.X11-unix/X$number" ] && break; sleep 0.05; done
  export DISPLAY=":$number"
  openbox >"$work/openbox.log" 2>&1 &
  display_pids+=($!)
  sleep 1
}
start_display
export QT_QPA_PLATFORM=xcb

rounds=${BENCH_ROUNDS:-3}
sets=${BENCH_SETS:-small large many}
now() { date +%s.%N; }
seconds_of() { local start end; start=$(now); "$@" >/dev/null; end=$(now); echo "$end - $start" | bc -l; }
ratio() { echo "scale=2; $1 / $2" | bc -l; }
lower() { if [ "$(echo "$2 < $1" | bc -l)" = 1 ]; then echo "$2"; else echo "$1"; fi; }
quietly() { "$@" 2>"$work/run.err" || { cat "$work/run.err" >&2; return 1; }; }
in_turn() { # ROUND CONTENDER...
  local first=$(($1 % ($# - 1))); shift
  local order=("$@")
  echo "${order[@]:first}" "${order[@]:0:first}"
}

make_set() { # SET
  mkdir -p "$work/$1"
  case $1 in
    large) head -c 1G /dev/urandom >"$work/large/big.bin" ;;
    small) head -c $((5000 * 4096)) /dev/urandom | split -b 4096 -a 5 - "$work/small/f" ;;
    many) head -c $((50000 * 4096)) /dev/urandom | split -b 4096 -a 5 - "$work/many/f" ;;
  esac
}

out="$work/c/Program Files/Dravo/Bench"
use_package() { # FOLDER: where the package is staged, mapped as drive P:
  pkg=$1
  export OLVANE_DRIVES="C=$work/c;P=$pkg"
}
# A package folder holding a fresh copy of the set, its list, and setup beside it as a
# product ships it; the destination made; on disk before any clock starts.
stage() { # SET
  rm -rf "$pkg" "$work/c" "$work/data"
  mkdir -p "$out"
  cp -r "$work/$1" "$pkg"
  local count
  count=$(find "$pkg" -type f | wc -l)
  { printf 'Bench\r\nv1\r\n0\r\n%s\r\n' "$count"
    find "$pkg" -type f ! -name Setup.lst -printf '%f,%f,0,0\r\n'; } >"$pkg/Setup.lst"
  cp "$setup_program" "$pkg/setup"
  sync
}
moved_whole() { # SET: every file of the set in out, none left in the package folder
  local left=0
  [ ! -d "$pkg" ] || left=$(find "$pkg" -type f ! -name Setup.lst ! -name setup | wc -l)
  if [ "$left" != 0 ] || ! diff -r "$work/$1" "$out" >/dev/null; then
    echo "the move of $1 lost or left files" >&2; exit 1
  fi
}
unattended_time() { # SET
  local t
  t=$(seconds_of quietly "$pkg/setup" --unattended --dir 'C:\Program Files\Dravo\Bench')
  moved_whole "$1"; echo "$t"
}
wizard_time() { # SET: the driver lists the package itself, without setup in it
  local t
  rm -f "$pkg/setup" "$pkg/Setup.lst"; sync
  t=$(quietly "$wizard_driver" "$pkg"); moved_whole "$1"; echo "$t"
}
shell_time() { # SET COMMAND...
  local set=$1 t; shift
  rm -f "$pkg/setup" "$pkg/Setup.lst"; sync
  t=$(seconds_of "$@" "$pkg" "$out"); moved_whole "$set"; echo "$t"
}
# shellcheck disable=SC2016 # the moves' own arguments, PACKAGE and TARGET
rename_move=(bash -c 'find "$1" -mindepth 1 -maxdepth 1 -exec mv -t "$2" {} + && sync' rename-move)
# shellcheck disable=SC2016
copy_move=(bash -c 'cp -r "$1/." "$2/" && sync && rm -r "$1"' copy-move)

declare -A best
race() { # SET CONTENDER...
  local set=$1 round who t; shift
  for who in "$@"; do best[$who]=999999; done
  for round in $(seq 0 $((rounds - 1))); do
    for who in $(in_turn "$round" "$@"); do
      stage "$set"
      case $who in
        unattended) t=$(unattended_time "$set") ;;
        wizard) t=$(wizard_time "$set") ;;
        mv) t=$(shell_time "$set" "${rename_move[@]}") ;;
        cp) t=$(shell_time "$set" "${copy_move[@]}") ;;
      esac
      best[$who]=$(lower "${best[$who]}" "$t")
    done
  done
}
verdict() { if [ "$(echo "$1 <= $2" | bc -l)" = 1 ]; then echo "holds"; else echo "MISSED"; fi; }
line() { # WHAT OURS THEIRS THEIR-NAME GOAL
  local r; r=$(ratio "$2" "$3")
  printf '%-44s %8.3fs %8.3fs %-22s %6s <= %-5s %s\n' "$1" "$2" "$3" "$4" "$r" "$5" "$(verdict "$r" "$5")"
}

printf '%-44s %9s %9s %-22s %6s    %-5s\n' "case" "setup" "shell" "shell is" "ratio" "goal"
use_package "$work/pkg"
for set in $sets; do
  make_set "$set"
  sync
  case $set in
    small | large)
      goal=2; [ "$set" = large ] && goal=5
      race "$set" unattended wizard mv
      line "$set, one disk, unattended to exit" "${best[unattended]}" "${best[mv]}" "mv + sync" "$goal"
      line "$set, one disk, wizard on Xvfb to last source" "${best[wizard]}" "${best[mv]}" "mv + sync" "$goal"
      ;;
    many)
      race many unattended mv
      line "many (50,000), one disk, unattended to exit" "${best[unattended]}" "${best[mv]}" "mv + sync" 3
      ;;
  esac
done
mkdir -p "$ram"
if mount -t tmpfs -o size=2g bench-package "$ram" 2>/dev/null; then
  use_package "$ram/pkg"
  for set in $sets; do
    [ "$set" != many ] || continue
    goal=1.5; [ "$set" = large ] && goal=1.25
    race "$set" wizard cp
    line "$set, package on tmpfs, wizard on Xvfb" "${best[wizard]}" "${best[cp]}" "cp -r + sync + rm -r" "$goal"
  done
else
  echo "package on a tmpfs: skipped, a tmpfs cannot be mounted here (needs root)"
fi

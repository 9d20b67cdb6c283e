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
# Each contender runs on a fresh staging, the contenders taking turns, for BENCH_ROUNDS
# rounds (default 5). Each line gives the medians of the rounds: the wall time, which the
# goals are about, and the CPU time (user + system) the contender used, which a machine busy
# with other work falsifies far less; the load average is printed before and after. Given
# an older build as well, its setup and wizard race in the same rounds, for figures before
# and after a change. BENCH_SETS picks the sets (default "small large many").
#
#   bench/setup/goals.sh [BUILD-DIR [OLDER-BUILD-DIR]]     (default build/default)
set -euo pipefail
shopt -s inherit_errexit
trap 'echo "${BASH_SOURCE[0]}: line $LINENO failed" >&2' ERR

build=${1:-build/default}
older=${2:-}
declare -A setup_of wizard_of
setup_of[new]="$build/setup/setup"
wizard_of[new]="$build/bench/setup/setup_wizard_driver"
builds=(new)
if [ -n "$older" ]; then
  setup_of[old]="$older/setup/setup"
  wizard_of[old]="$older/bench/setup/setup_wizard_driver"
  builds+=(old)
fi
for which in "${builds[@]}"; do
  for program in "${setup_of[$which]}" "${wizard_of[$which]}"; do
    [ -x "$program" ] || { echo "build $program first" >&2; exit 1; }
  done
done
for tool in Xvfb openbox bc strip; do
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

# A display of our own with a window manager, as a desktop has one. Xvfb picks a free
# display number itself and tells it on a descriptor.
start_display() {
  local number
  Xvfb -displayfd 5 -screen 0 1280x1024x24 -nolisten tcp -noreset 5>"$work/display" >"$work/xvfb.log" 2>&1 &
  display_pids+=($!)
  for _ in $(seq 1 200); do [ -s "$work/display" ] && break; sleep 0.05; done
  number=$(head -n 1 "$work/display")
  [ -n "$number" ] || { echo "Xvfb did not start: $(cat "$work/xvfb.log")" >&2; exit 1; }
  export DISPLAY=":$number"
  openbox >"$work/openbox.log" 2>&1 &
  display_pids+=($!)
  sleep 1
}
start_display
export QT_QPA_PLATFORM=xcb

rounds=${BENCH_ROUNDS:-5}
sets=${BENCH_SETS:-small large many}
# shellcheck source=bench/setup/timing.sh
source "$(dirname "${BASH_SOURCE[0]}")/timing.sh"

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
# Setup as a product ships it: stripped, as the project's own package strips its program
# (pingtool/deb/make-deb.sh). The build's setup carries some 20 MiB of debugging sections,
# which the uninstaller copy, a copy of the running program, would otherwise write out too.
# The wizard's driver, whose running program is the one copied there, is stripped alike.
shipped() { # PROGRAM COPY
  strip --strip-unneeded --remove-section=.comment --remove-section=.note -o "$2" "$1"
}
for which in "${builds[@]}"; do
  shipped "${setup_of[$which]}" "$work/setup-$which"
  shipped "${wizard_of[$which]}" "$work/wizard-$which"
done
# A package folder holding a fresh copy of the set, its list, and setup beside it as a
# product ships it; the destination made; on disk before any clock starts.
stage() { # SET [BUILD]: BUILD's setup goes in the package (default this build's)
  rm -rf "$pkg" "$work/c" "$work/data"
  mkdir -p "$out"
  cp -r "$work/$1" "$pkg"
  local count
  count=$(find "$pkg" -type f | wc -l)
  { printf 'Bench\r\nv1\r\n0\r\n%s\r\n' "$count"
    find "$pkg" -type f ! -name Setup.lst -printf '%f,%f,0,0\r\n'; } >"$pkg/Setup.lst"
  cp "$work/setup-${2:-new}" "$pkg/setup"
  sync
}
moved_whole() { # SET: every file of the set in out, none left in the package folder
  local left=0
  [ ! -d "$pkg" ] || left=$(find "$pkg" -type f ! -name Setup.lst ! -name setup | wc -l)
  if [ "$left" != 0 ] || ! diff -r "$work/$1" "$out" >/dev/null; then
    echo "the move of $1 lost or left files" >&2; exit 1
  fi
}
# Each prints "WALL CPU" in seconds.
unattended_time() { # SET
  local t
  t=$(timed "$pkg/setup" --unattended --dir 'C:\Program Files\Dravo\Bench')
  moved_whole "$1"; echo "$t"
}
# The driver lists the package itself, without setup in it. An older driver that gives no
# CPU time gets a dash for it.
wizard_time() { # SET BUILD
  local t
  rm -f "$pkg/setup" "$pkg/Setup.lst"; sync
  t=$(quietly "$work/wizard-$2" "$pkg"); moved_whole "$1"
  [[ $t == *" "* ]] || t="$t -"
  echo "$t"
}
shell_time() { # SET COMMAND...
  local set=$1 t; shift
  rm -f "$pkg/setup" "$pkg/Setup.lst"; sync
  t=$(timed "$@" "$pkg" "$out"); moved_whole "$set"; echo "$t"
}
# shellcheck disable=SC2016 # the moves' own arguments, PACKAGE and TARGET
rename_move=(bash -c 'find "$1" -mindepth 1 -maxdepth 1 -exec mv -t "$2" {} + && sync' rename-move)
# shellcheck disable=SC2016
copy_move=(bash -c 'cp -r "$1/." "$2/" && sync && rm -r "$1"' copy-move)

# The wall and CPU times of each contender's rounds, and their medians.
declare -A walls cpus wall cpu
race() { # SET CONTENDER...: contenders unattended-BUILD, wizard-BUILD, mv, cp
  local set=$1 round who t; shift
  for who in "$@"; do walls[$who]=""; cpus[$who]=""; done
  for round in $(seq 0 $((rounds - 1))); do
    for who in $(in_turn "$round" "$@"); do
      # The shell's contenders get this build's setup staged, which they leave alone.
      if [[ $who == *-* ]]; then stage "$set" "${who#*-}"; else stage "$set"; fi
      case $who in
        unattended-*) t=$(unattended_time "$set") ;;
        wizard-*) t=$(wizard_time "$set" "${who#*-}") ;;
        mv) t=$(shell_time "$set" "${rename_move[@]}") ;;
        cp) t=$(shell_time "$set" "${copy_move[@]}") ;;
      esac
      walls[$who]+=" ${t% *}"
      cpus[$who]+=" ${t#* }"
    done
  done
  for who in "$@"; do
    # shellcheck disable=SC2086 # the rounds' figures, one word each
    wall[$who]=$(median ${walls[$who]})
    if [[ ${cpus[$who]} == *-* ]]; then cpu[$who]="-"; else
      # shellcheck disable=SC2086
      cpu[$who]=$(median ${cpus[$who]})
    fi
  done
}
# The contenders of setup in the given way, one per build.
of_builds() { local which; for which in "${builds[@]}"; do echo "$1-$which"; done; }
verdict() { if [ "$(echo "$1 <= $2" | bc -l)" = 1 ]; then echo "holds"; else echo "MISSED"; fi; }
seconds() { if [ "$1" = - ]; then echo -; else printf '%.3f' "$1"; fi; }
cpu_ratio() { if [ "$1" = - ]; then echo -; else ratio "$1" "$2"; fi; }
line() { # WHAT CONTENDER SHELL GOAL
  local r name=$1
  [ "${2#*-}" = new ] || name="$1, older build"
  r=$(ratio "${wall[$2]}" "${wall[$3]}")
  printf '%-52s %7s %6s %7s %6s %6s <= %-4s %6s  %s\n' "$name" "$(seconds "${wall[$2]}")" \
    "$(seconds "${cpu[$2]}")" "$(seconds "${wall[$3]}")" "$(seconds "${cpu[$3]}")" "$r" "$4" \
    "$(cpu_ratio "${cpu[$2]}" "${cpu[$3]}")" "$(verdict "$r" "$4")"
}
lines() { # WHAT WAY SHELL GOAL: a line for each build
  local who
  for who in $(of_builds "$2"); do line "$1" "$who" "$3" "$4"; done
}

echo "load average before: $(load_average); $rounds rounds, medians in seconds"
echo "setup's and the shell's wall and CPU times, the ratio of the walls against the goal, and of the CPU times"
printf '%-52s %7s %6s %7s %6s %6s    %-4s %6s\n' "case" "setup" "cpu" "shell" "cpu" "wall" "goal" "cpu"
use_package "$work/pkg"
for set in $sets; do
  make_set "$set"
  sync
  case $set in
    small | large)
      goal=2; [ "$set" = large ] && goal=5
      # shellcheck disable=SC2046 # one contender a word
      race "$set" $(of_builds unattended) $(of_builds wizard) mv
      lines "$set, one disk, unattended to exit / mv+sync" unattended mv "$goal"
      lines "$set, one disk, wizard on Xvfb / mv+sync" wizard mv "$goal"
      ;;
    many)
      # shellcheck disable=SC2046
      race many $(of_builds unattended) mv
      lines "many (50,000), one disk, unattended / mv+sync" unattended mv 3
      ;;
  esac
done
mkdir -p "$ram"
if mount -t tmpfs -o size=2g bench-package "$ram" 2>/dev/null; then
  use_package "$ram/pkg"
  for set in $sets; do
    [ "$set" != many ] || continue
    goal=1.5; [ "$set" = large ] && goal=1.25
    # shellcheck disable=SC2046
    race "$set" $(of_builds wizard) cp
    lines "$set, package on tmpfs, wizard / cp+sync+rm" wizard cp "$goal"
  done
else
  echo "package on a tmpfs: skipped, a tmpfs cannot be mounted here (needs root)"
fi
echo "load average after: $(load_average)"

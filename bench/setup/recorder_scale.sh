#!/usr/bin/env bash
# How an unattended install's cost grows with the number of files: 5,000, 20,000 and 50,000
# files of 4 KiB moved on one file system by `setup --unattended` of an older build
# (BEFORE-BUILD) and of this one (AFTER-BUILD), in turns, against mv + sync. A run whose
# record keeping looks each new file up in a list of all before it grows with the square
# of the count; one that keeps them by a hash grows with the count.
#
#   bench/setup/recorder_scale.sh BEFORE-BUILD [AFTER-BUILD]   (default build/default)
set -euo pipefail
shopt -s inherit_errexit
trap 'echo "${BASH_SOURCE[0]}: line $LINENO failed" >&2' ERR

[ $# -ge 1 ] || { echo "usage: $0 BEFORE-BUILD [AFTER-BUILD]" >&2; exit 2; }
before="$1/setup/setup"
after="${2:-build/default}/setup/setup"
for program in "$before" "$after"; do
  [ -x "$program" ] || { echo "build $program first" >&2; exit 1; }
done
export QT_QPA_PLATFORM=offscreen

work=$(mktemp -d -p "${BENCH_TMPDIR:-/var/tmp}" setup-scale.XXXXXX)
trap 'rm -rf "$work"' EXIT
export XDG_DATA_HOME="$work/data"
export OLVANE_DRIVES="C=$work/c;P=$work/pkg"

# shellcheck source=bench/setup/timing.sh
source "$(dirname "${BASH_SOURCE[0]}")/timing.sh"
out="$work/c/Program Files/Dravo/Bench"

stage() { # COUNT [PROGRAM]: a package of COUNT files, with PROGRAM as its setup
  rm -rf "$work/pkg" "$work/c" "$work/data"
  mkdir -p "$work/pkg" "$out"
  head -c $(($1 * 4096)) /dev/urandom | split -b 4096 -a 5 - "$work/pkg/f"
  { printf 'Bench\r\nv1\r\n0\r\n%s\r\n' "$1"
    find "$work/pkg" -type f ! -name Setup.lst -printf '%f,%f,0,0\r\n'; } >"$work/pkg/Setup.lst"
  [ -z "${2:-}" ] || cp "$2" "$work/pkg/setup"
  sync
}
install_time() { # COUNT PROGRAM
  stage "$1" "$2"
  seconds_of "$work/pkg/setup" --unattended --dir 'C:\Program Files\Dravo\Bench'
}
mv_time() { # COUNT
  stage "$1"
  # shellcheck disable=SC2016 # the moves' own arguments, PACKAGE and TARGET
  seconds_of bash -c 'find "$1" -mindepth 1 -maxdepth 1 ! -name Setup.lst -exec mv -t "$2" {} + && sync' \
    mv-sync "$work/pkg" "$out"
}

printf '%8s %12s %12s %12s\n' files before after "mv + sync"
for count in 5000 20000 50000; do
  printf '%8s %11.2fs %11.2fs %11.2fs\n' "$count" "$(install_time "$count" "$before")" \
    "$(install_time "$count" "$after")" "$(mv_time "$count")"
done

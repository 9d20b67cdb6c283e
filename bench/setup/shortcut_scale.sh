#!/usr/bin/env bash
# How the cost of shortcuts grows with their number: installs of 300, 1,200 and 4,800 small
# files, each with a shortcut and a menu entry, by `setup --unattended` of one build, and
# the uninstalls that take them away. Each shortcut and entry is a file of one folder, so
# a step that reads the whole folder, or the whole record so far, for each one grows with
# the square of the count: the time per shortcut stays level only where each costs the
# same.
#
#   bench/setup/shortcut_scale.sh [BUILD]   (default build/default)
set -euo pipefail
shopt -s inherit_errexit
trap 'echo "${BASH_SOURCE[0]}: line $LINENO failed" >&2' ERR

program="${1:-build/default}/setup/setup"
[ -x "$program" ] || { echo "build $program first" >&2; exit 1; }
export QT_QPA_PLATFORM=offscreen

work=$(mktemp -d -p "${BENCH_TMPDIR:-/var/tmp}" setup-shortcuts.XXXXXX)
trap 'rm -rf "$work"' EXIT
export XDG_DATA_HOME="$work/data"
export OLVANE_DRIVES="C=$work/c;P=$work/pkg"

# shellcheck source=bench/setup/timing.sh
source "$(dirname "${BASH_SOURCE[0]}")/timing.sh"

stage() { # COUNT: a package of COUNT files of 64 bytes, each with a shortcut
  rm -rf "$work/pkg" "$work/c" "$work/data"
  mkdir -p "$work/pkg" "$work/c/Program Files/Dravo/Bench"
  head -c $(($1 * 64)) /dev/urandom | split -b 64 -a 5 - "$work/pkg/f"
  { printf 'Bench\r\nv1\r\n0\r\n%s\r\n' "$1"
    find "$work/pkg" -type f ! -name Setup.lst -printf '%f,%f,1,0\r\n'; } >"$work/pkg/Setup.lst"
  cp "$program" "$work/pkg/setup"
  sync
}

printf '%9s %10s %14s %10s %14s\n' shortcuts install "µs/shortcut" uninstall "µs/shortcut"
for count in 300 1200 4800; do
  stage "$count"
  installed=$(seconds_of "$work/pkg/setup" --unattended --dir 'C:\Program Files\Dravo\Bench')
  removed=$(seconds_of "$work/pkg/setup" --uninstall Bench --unattended)
  printf '%9s %9.2fs %14.0f %9.2fs %14.0f\n' "$count" "$installed" \
    "$(echo "$installed * 1000000 / $count" | bc -l)" "$removed" \
    "$(echo "$removed * 1000000 / $count" | bc -l)"
done

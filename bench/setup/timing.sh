# shellcheck shell=bash
# The timing helpers of the installer's benchmarks, sourced by bench/setup/run.sh,
# goals.sh, recorder_scale.sh and shortcut_scale.sh. The caller sets `work`, a folder of its
# own for the commands' errors.
#
# On a machine busy with other work the wall time swings with the share of the processors a
# run gets, so besides the wall time each run gives the CPU time (user + system) that it
# and its children used, and the rounds are summed up by their median.

# Runs a command, its output dropped and its errors kept unless it fails; prints its wall
# time and the CPU time it and its children used, in seconds: "WALL CPU".
timed() {
  local TIMEFORMAT='%3R %3U %3S' report
  # shellcheck disable=SC2154 # `work` is the sourcing script's
  report=$({ time "$@" >/dev/null 2>"$work/timed.err"; } 2>&1) ||
    { cat "$work/timed.err" >&2; return 1; }
  awk '{ printf "%s %.3f\n", $1, $2 + $3 }' <<<"$report"
}
# The wall time alone of a command, as above.
seconds_of() { local both; both=$(timed "$@") || return 1; echo "${both%% *}"; }
ratio() { echo "scale=2; $1 / $2" | bc -l; }
lower() { if [ "$(echo "$2 < $1" | bc -l)" = 1 ]; then echo "$2"; else echo "$1"; fi; }
# The median of the numbers given (the mean of the middle two for an even count).
median() {
  printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 }
    END { if (NR % 2) print v[(NR + 1) / 2]; else printf "%.6f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
# Runs a command, keeping what it says on the way to itself unless it fails.
quietly() { "$@" 2>"$work/quietly.err" || { cat "$work/quietly.err" >&2; return 1; }; }
# The contenders of round ROUND in turn, the first of them moving one place on each round,
# so that none always runs right after the same other's clean-up.
in_turn() { # ROUND CONTENDER...
  local first=$(($1 % ($# - 1)))
  shift
  local order=("$@")
  echo "${order[@]:first}" "${order[@]:0:first}"
}
# The machine's load average over the last 1, 5 and 15 minutes.
load_average() { cut -d' ' -f1-3 /proc/loadavg; }

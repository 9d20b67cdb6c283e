#!/usr/bin/env bash
# Starts hostprobe under a Wayland compositor (weston's headless back end) on Qt's Wayland
# platform and reads what it asks of the compositor (WAYLAND_DEBUG): its main window
# "Velto" must become a top-level window whose app ID is the menu entry's desktop file name.
#
#   wayland_start_test.sh HOSTPROBE APP-ID
set -euo pipefail
program=$1 app_id=$2

. "$(dirname "$0")/desktop_session.sh"
skip_without_qt_wayland
skip_without_icmp_socket

. "$(dirname "$0")/../support/scratch_folder.sh"
start_headless_weston

mkfifo "$tmp/protocol"
WAYLAND_DISPLAY=wayland-test QT_QPA_PLATFORM=wayland WAYLAND_DEBUG=client "$program" \
  2>"$tmp/protocol" >/dev/null &
pids+=($!)
# The requests for the window titled Velto: its title and app ID, on its xdg_toplevel.
status=0
timeout 60 awk -v want="$app_id" '
  { print > "/dev/stderr" }
  /xdg_toplevel@[0-9]+\.set_title\("Velto"\)/ { match($0, /xdg_toplevel@[0-9]+/); main = substr($0, RSTART, RLENGTH) }
  main != "" && index($0, main ".set_app_id(") {
    if (index($0, "set_app_id(\"" want "\")")) { print "the window Velto has the app ID " want; found = 1 }
    else { print "FAIL: " $0 }
    exit
  }
  END { exit found ? 0 : 1 }' <"$tmp/protocol" 2>"$tmp/protocol.log" || status=$?
if [ $status -ne 0 ]; then
  tail -40 "$tmp/protocol.log" >&2
  echo "FAIL: hostprobe's window Velto did not get the app ID $app_id" >&2
fi
exit $status

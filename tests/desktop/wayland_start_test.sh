#!/usr/bin/env bash
# Starts hostprobe under a Wayland compositor (weston's headless back end) on Qt's Wayland
# platform and reads what it asks of the compositor (WAYLAND_DEBUG): its main window
# "Velto" must become a top-level window whose app ID is the menu entry's desktop file name.
#
#   wayland_start_test.sh HOSTPROBE APP-ID
set -euo pipefail
program=$1 app_id=$2

skip() {
  echo "SKIP: $*"
  exit 77
}
command -v weston >/dev/null || skip "weston is not installed"
plugins=$(qtpaths6 --query QT_INSTALL_PLUGINS 2>/dev/null || echo /usr/lib/x86_64-linux-gnu/qt6/plugins)
[ -e "$plugins/platforms/libqwayland-generic.so" ] || skip "qt6-wayland is not installed"
/usr/bin/python3 -c '
import socket
for kind in (socket.SOCK_DGRAM, socket.SOCK_RAW):
    try:
        socket.socket(socket.AF_INET, kind, socket.IPPROTO_ICMP).close()
        raise SystemExit(0)
    except PermissionError:
        pass
raise SystemExit(1)' ||
  skip "this user may open no ICMP socket (net.ipv4.ping_group_range), so hostprobe shows no window"

. "$(dirname "$0")/../support/scratch_folder.sh"
chmod 0700 "$tmp"
export XDG_RUNTIME_DIR=$tmp HOME=$tmp
unset DISPLAY

# weston's socket appears once it listens; the bound is only for a weston that never does.
weston --backend=headless-backend.so --socket=wayland-test --idle-time=0 --no-config \
  >"$tmp/weston.log" 2>&1 &
pids+=($!)
for _ in $(seq 600); do
  [ -S "$tmp/wayland-test" ] && break
  kill -0 "${pids[0]}" 2>/dev/null || break
  sleep 0.1
done
if ! [ -S "$tmp/wayland-test" ]; then
  cat "$tmp/weston.log" >&2
  echo "FAIL: weston did not start" >&2
  exit 1
fi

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

#!/usr/bin/env bash
# Starts a program under a Wayland compositor (weston's headless back end) on Qt's Wayland
# platform, opens its boxes as a user of a screen reader would (through AT-SPI, with the
# steps of atspi_names.py), and reads what it asked of the compositor (WAYLAND_DEBUG): each
# box a child of the window it belongs to, every window with the program's app ID.
#
#   wayland_boxes_test.sh [--needs-icmp] STEPS-FILE PARENTS-FILE APPLICATION APP-ID PROGRAM [ARGUMENT...]
#
# STEPS-FILE: as atspi_names.py reads it. PARENTS-FILE: as wayland_parents.py reads it.
set -euo pipefail
needs_icmp=false
if [ "$1" = --needs-icmp ]; then
  needs_icmp=true
  shift
fi
steps=$1 parents=$2 application=$3 app_id=$4
shift 4
here=$(cd "$(dirname "$0")" && pwd)
launcher=/usr/libexec/at-spi-bus-launcher

skip() {
  echo "SKIP: $*"
  exit 77
}
command -v weston >/dev/null || skip "weston is not installed"
plugins=$(qtpaths6 --query QT_INSTALL_PLUGINS 2>/dev/null || echo /usr/lib/x86_64-linux-gnu/qt6/plugins)
[ -e "$plugins/platforms/libqwayland-generic.so" ] || skip "qt6-wayland is not installed"
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || skip "python3-pyatspi is not installed"
[ -x "$launcher" ] || skip "at-spi2-core is not installed"
command -v dbus-run-session >/dev/null || skip "dbus-run-session is not installed"
if $needs_icmp && ! /usr/bin/python3 -c '
import socket
for kind in (socket.SOCK_DGRAM, socket.SOCK_RAW):
    try:
        socket.socket(socket.AF_INET, kind, socket.IPPROTO_ICMP).close()
        raise SystemExit(0)
    except PermissionError:
        pass
raise SystemExit(1)'; then
  skip "this user may open no ICMP socket (net.ipv4.ping_group_range), so the program shows no window"
fi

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

# Qt's own Wayland input method reads the keyboard of the seat, and crashes where the
# compositor offers no seat, as weston's headless back end does not: the compose input
# method, which Qt uses on X11, stands in for it.
export WAYLAND_DISPLAY=wayland-test QT_QPA_PLATFORM=wayland QT_IM_MODULE=compose NO_AT_BRIDGE=0
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1
exec 4>"$tmp/protocol.log"
status=0
dbus-run-session -- bash -c '
  launcher=$1 reader=$2 steps=$3 application=$4
  shift 4
  "$launcher" --launch-immediately &
  launcher_pid=$!
  WAYLAND_DEBUG=client "$@" >/dev/null 2>&4 &
  program_pid=$!
  status=0
  /usr/bin/python3 "$reader" "$application" "$steps" >&2 || status=$?
  kill "$program_pid" "$launcher_pid" 2>/dev/null
  wait
  exit $status
' bash "$launcher" "$here/atspi_names.py" "$steps" "$application" "$@" 2>"$tmp/reader.log" ||
  status=$?
if [ $status -ne 0 ]; then
  cat "$tmp/reader.log" >&2
  echo "FAIL: the boxes did not come up" >&2
  exit $status
fi
/usr/bin/python3 "$here/wayland_parents.py" "$tmp/protocol.log" "$app_id" "$parents" || status=$?
if [ $status -ne 0 ]; then
  grep -E 'xdg_toplevel@[0-9]+\.(set_title|set_parent|set_app_id|destroy)' "$tmp/protocol.log" | tail -40 >&2
fi
exit $status

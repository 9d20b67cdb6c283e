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

. "$(dirname "$0")/desktop_session.sh"
skip_without_qt_wayland
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || skip "python3-pyatspi is not installed"
[ -x "$launcher" ] || skip "at-spi2-core is not installed"
command -v dbus-run-session >/dev/null || skip "dbus-run-session is not installed"
if $needs_icmp; then skip_without_icmp_socket; fi

. "$(dirname "$0")/../support/scratch_folder.sh"
start_headless_weston

# Qt's own Wayland input method reads the keyboard of the seat, and crashes where the
# compositor offers no seat, as weston's headless back end does not: the compose input
# method, which Qt uses on X11, stands in for it.
export WAYLAND_DISPLAY=wayland-test QT_QPA_PLATFORM=wayland QT_IM_MODULE=compose NO_AT_BRIDGE=0
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1
status=0
dbus-run-session -- bash -c '
  launcher=$1
  shift
  "$launcher" --launch-immediately &
  launcher_pid=$!
  status=0
  /usr/bin/python3 "$@" >&2 || status=$?
  kill "$launcher_pid" 2>/dev/null
  wait
  exit $status
' bash "$launcher" "$here/atspi_names.py" "$application" "$steps" "$tmp/protocol.log" \
  env WAYLAND_DEBUG=client "$@" 2>"$tmp/reader.log" || status=$?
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

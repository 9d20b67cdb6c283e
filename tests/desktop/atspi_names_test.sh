#!/usr/bin/env bash
# Starts a program on a virtual display with the accessibility bus and Qt's bridge to it
# on, as a screen reader user's desktop has them, and reads its windows through AT-SPI
# (atspi_names.py): every control named, and the names expected of it.
#
#   atspi_names_test.sh [--needs-icmp] EXPECTED-FILE APPLICATION PROGRAM [ARGUMENT...]
#
# --needs-icmp: the program shows its window only where it may open an ICMP socket.
set -euo pipefail
needs_icmp=false
if [ "$1" = --needs-icmp ]; then
  needs_icmp=true
  shift
fi
expected=$1 application=$2
shift 2
here=$(cd "$(dirname "$0")" && pwd)
launcher=/usr/libexec/at-spi-bus-launcher

. "$(dirname "$0")/desktop_session.sh"
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || skip "python3-pyatspi is not installed"
[ -x "$launcher" ] || skip "at-spi2-core is not installed"
command -v Xvfb >/dev/null || skip "Xvfb is not installed"
command -v dbus-run-session >/dev/null || skip "dbus-run-session is not installed"
if $needs_icmp; then skip_without_icmp_socket; fi

. "$(dirname "$0")/../support/scratch_folder.sh"

# -noreset: an X server whose last client leaves starts afresh and turns away whoever
# connects meanwhile; the accessibility bus's launcher connects and leaves before the program
# connects, so without it the program now and then "could not connect to display".
mkfifo "$tmp/display"
Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 1024x768x24 3>"$tmp/display" 2>"$tmp/xvfb.log" &
pids+=($!)
if ! read -r display_number <"$tmp/display"; then
  cat "$tmp/xvfb.log" >&2
  echo "FAIL: Xvfb did not start" >&2
  exit 1
fi

# One session bus for the launcher, the reader and the program, which the reader starts
# and ends; the session ends with the reader, and the launcher with it.
export DISPLAY=":$display_number" HOME="$tmp" XDG_RUNTIME_DIR="$tmp" NO_AT_BRIDGE=0
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1
status=0
dbus-run-session -- bash -c '
  launcher=$1
  shift
  "$launcher" --launch-immediately &
  launcher_pid=$!
  status=0
  /usr/bin/python3 "$@" || status=$?
  kill "$launcher_pid" 2>/dev/null
  wait
  exit $status
' bash "$launcher" "$here/atspi_names.py" "$application" "$expected" "$tmp/program.log" "$@" ||
  status=$?
if [ $status -ne 0 ]; then
  echo "--- the program said:" >&2
  cat "$tmp/program.log" >&2
  echo "--- the X server said:" >&2
  cat "$tmp/xvfb.log" >&2
fi
exit $status

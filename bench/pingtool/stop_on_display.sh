#!/usr/bin/env bash
# Runs run_stop_bench on a virtual display with a window manager (Xvfb and openbox), the
# presses made by xdotool as a user makes them. Needs root (the bench's own network
# namespace). Usage: stop_on_display.sh [BUILD-DIR]
set -euo pipefail
build="${1:-build/default}"
# Xvfb picks a display no one uses and writes its number once it accepts connections.
number="$(mktemp)"
wm=""
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset 3>"$number" &
xvfb=$!
trap 'kill $wm "$xvfb" 2>/dev/null || true; rm -f "$number"' EXIT
for _ in $(seq 100); do
  [ -s "$number" ] && break
  kill -0 "$xvfb" || { echo "Xvfb did not start" >&2; exit 1; }
  sleep 0.1
done
display=":$(head -n1 "$number")"
DISPLAY="$display" openbox &
wm=$!
for _ in $(seq 100); do
  DISPLAY="$display" xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done
DISPLAY="$display" QT_QPA_PLATFORM=xcb "$build/bench/pingtool/run_stop_bench" --xdotool

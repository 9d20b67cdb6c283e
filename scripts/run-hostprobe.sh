#!/usr/bin/env bash
# Starts hostprobe. With no display, it runs on a virtual X display (Xvfb) instead,
# saves a screenshot of it, and says where both are.
set -euo pipefail
program=$(realpath "$1")

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$program"
fi

display=":$((90 + RANDOM % 100))"
shot="$(pwd)/build/hostprobe-screenshot.png"
echo "No display found: hostprobe runs on the virtual display $display (Xvfb); screenshot in $shot."
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
sleep 1
DISPLAY=$display "$program" &
app=$!
sleep 3
DISPLAY=$display import -window root "$shot" || true
echo "Drive it with DISPLAY=$display (for example xdotool); press Ctrl-C to end it."
wait $app

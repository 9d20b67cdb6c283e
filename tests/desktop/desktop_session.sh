# Sourced by the desktop tests: a skip that names its reason, the checks of what a test
# needs, and a headless weston in the test's scratch folder (tests/support/scratch_folder.sh
# sourced first).

skip() {
  echo "SKIP: $*"
  exit 77
}

skip_without_qt_wayland() {
  command -v weston >/dev/null || skip "weston is not installed"
  local plugins
  plugins=$(qtpaths6 --query QT_INSTALL_PLUGINS 2>/dev/null || echo /usr/lib/x86_64-linux-gnu/qt6/plugins)
  [ -e "$plugins/platforms/libqwayland-generic.so" ] || skip "qt6-wayland is not installed"
}

# Skips where this user may open no ICMP socket, where hostprobe shows no window.
skip_without_icmp_socket() {
  /usr/bin/python3 -c '
import socket
for kind in (socket.SOCK_DGRAM, socket.SOCK_RAW):
    try:
        socket.socket(socket.AF_INET, kind, socket.IPPROTO_ICMP).close()
        raise SystemExit(0)
    except PermissionError:
        pass
raise SystemExit(1)' ||
    skip "this user may open no ICMP socket (net.ipv4.ping_group_range), so the program shows no window"
}

# weston's headless back end listening on "wayland-test" in the scratch folder, which
# becomes the session's runtime folder and home. weston's socket appears once it listens;
# the bound is only for a weston that never does.
start_headless_weston() {
  chmod 0700 "$tmp"
  export XDG_RUNTIME_DIR=$tmp HOME=$tmp
  unset DISPLAY
  weston --backend=headless-backend.so --socket=wayland-test --idle-time=0 --no-config \
    >"$tmp/weston.log" 2>&1 &
  pids+=($!)
  local weston=$!
  for _ in $(seq 600); do
    [ -S "$tmp/wayland-test" ] && break
    kill -0 "$weston" 2>/dev/null || break
    sleep 0.1
  done
  if ! [ -S "$tmp/wayland-test" ]; then
    cat "$tmp/weston.log" >&2
    echo "FAIL: weston did not start" >&2
    exit 1
  fi
}

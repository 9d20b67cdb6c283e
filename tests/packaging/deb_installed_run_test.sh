#!/usr/bin/env bash
# Installs hostprobe's Debian package into a scratch root and runs the installed program
# as the ordinary user nobody on a virtual display, each time in a network namespace of
# its own whose ICMP datagram sockets are open to every group, as an administrator opens
# them. A dotted address typed and pinged must land in the history where the user's
# rights put it: the user's configuration folder for the root-owned /usr/bin, beside the
# program for a copy in a folder of the user's.
#
#   deb_installed_run_test.sh MAKE-DEB INSTALL-SCRIPT VERSION
set -euo pipefail
make_deb=$1 install_script=$2 version=$3
user=65534

if [ "$(id -u)" -ne 0 ]; then
  echo "SKIP: only root can install the package as dpkg does (files owned by root) and" \
    "run the program as another user in a network namespace"
  exit 77
fi

. "$(dirname "$0")/../support/scratch_folder.sh"
chmod 0755 "$tmp"

package=$("$make_deb" "$install_script" "$version" "$tmp/out")
root="$tmp/root"
dpkg -x "$package" "$root"

# A display of its own: Xvfb picks a free number and tells it through the FIFO.
mkfifo "$tmp/display"
Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 1024x768x24 3>"$tmp/display" 2>"$tmp/xvfb.log" &
pids+=($!)
if ! read -r display_number <"$tmp/display"; then
  cat "$tmp/xvfb.log" >&2
  echo "FAIL: Xvfb did not start" >&2
  exit 1
fi
export DISPLAY=":$display_number"

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# A folder that belongs to the user.
user_folder() {
  mkdir -p "$1"
  chown "$user:$user" "$1"
}

# run_case NAME PROGRAM EXPECTED-HISTORY [VARIABLE=VALUE...]: starts PROGRAM as the user
# with a home of its own and the variables given, pings 127.0.0.1 from the host box and
# waits until the history holds it; no other history may appear.
run_case() {
  local name=$1 program=$2 expected=$3
  shift 3
  local home="$tmp/home-$name"
  user_folder "$home"
  unshare --net sh -c 'ip link set lo up &&
      echo "0 2147483647" >/proc/sys/net/ipv4/ping_group_range && exec "$@"' sh \
    setpriv --reuid=$user --regid=$user --clear-groups --inh-caps=-all \
    env -i PATH=/usr/bin:/bin LC_ALL=C.UTF-8 HOME="$home" DISPLAY="$DISPLAY" "$@" "$program" \
    2>"$tmp/$name.log" &
  local pid=$!
  pids+=("$pid")
  local window
  if ! window=$(timeout 60 xdotool search --sync --name '^Velto$' | head -1); then
    cat "$tmp/$name.log" >&2
    fail "$name: the window never showed"
    return
  fi
  # The window's class is the menu entry's StartupWMClass, which ties the two together.
  xdotool search --class '^hostprobe$' | grep -qx "$window" ||
    fail "$name: the window's class is not hostprobe"
  xdotool windowfocus --sync "$window"
  xdotool type --delay 20 127.0.0.1
  xdotool key Return
  # The history is written once the lookup of the dotted address is done.
  if ! timeout 60 sh -c 'until [ -s "$1" ]; do sleep 0.1; done' sh "$expected"; then
    fail "$name: no history at $expected"
  else
    [ "$(od -An -c "$expected" | tr -s ' ')" == " 1 2 7 . 0 . 0 . 1 \r \n" ] ||
      fail "$name: the history holds $(od -An -c "$expected")"
    [ "$(stat -c %u "$expected")" == "$user" ] || fail "$name: the history is not the user's"
  fi
  local found
  found=$(find "$tmp" -name Velto.ini | grep -vxF "$expected" || true)
  [ -z "$found" ] || fail "$name: a history also at $found"
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  find "$tmp" -name Velto.ini -delete
}

run_case system-wide "$root/usr/bin/hostprobe" "$tmp/home-system-wide/.config/Olvane/Velto.ini"

user_folder "$tmp/config"
run_case own-config "$root/usr/bin/hostprobe" "$tmp/config/Olvane/Velto.ini" \
  XDG_CONFIG_HOME="$tmp/config"

user_folder "$tmp/copy"
cp "$root/usr/bin/hostprobe" "$tmp/copy/"
run_case copy "$tmp/copy/hostprobe" "$tmp/copy/Velto.ini" XDG_CONFIG_HOME="$tmp/config"

if [ $failures -ne 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "the installed hostprobe keeps its history where the user's rights say"

#!/usr/bin/env bash
# Runs the ctest suites of a built preset again as an ordinary user, as most people who
# run setup and hostprobe are. Root passes permission checks that they meet (a read-only
# file, an unreadable folder, an ICMP socket), so faults can hide behind it.
#
#   scripts/test-as-user.sh PRESET [ctest arguments...]
#
# Run as root, it switches to the user nobody (uid 65534) with no capabilities and a home,
# data, runtime and temporary folder of its own that go afterwards. Run by anyone else, the
# suites have already run unprivileged, and it says so and does nothing.
set -euo pipefail
cd "$(dirname "$0")/.."

preset=${1:?usage: scripts/test-as-user.sh PRESET [ctest arguments...]}
shift
user_id=65534

if [ "$(id -u)" -ne 0 ]; then
  echo "test-as-user: not root, so the $preset suites above already ran as an ordinary user."
  exit 0
fi

build="$(pwd)/build/$preset"
# The user must reach the build folder: a folder above it that others cannot enter (a clone
# under /root, say) is opened for entering, not reading, for the run and closed afterwards.
closed=()
folder=$build
while [ "$folder" != / ]; do
  folder=$(dirname "$folder")
  if [ "$(( 0$(stat -c %a "$folder") & 1 ))" -eq 0 ]; then
    closed+=("$folder")
  fi
done
reopen() {
  for f in "${closed[@]}"; do chmod o-x "$f"; done
}
for f in "${closed[@]}"; do chmod o+x "$f"; done
if ! setpriv --reuid=$user_id --regid=$user_id --clear-groups test -r "$build/CTestTestfile.cmake"; then
  reopen
  echo "test-as-user: uid $user_id cannot read $build" >&2
  exit 1
fi

home=$(mktemp -d /tmp/olvane-user-XXXXXX)
# ctest writes its log under the build folder: lend the user that one folder for the run.
mkdir -p "$build/Testing/Temporary"
owner=$(stat -c %u:%g "$build/Testing")
trap 'rm -rf "$home"; chown -R "$owner" "$build/Testing"; reopen' EXIT
chown -R $user_id:$user_id "$build/Testing"
mkdir -p "$home"/{data,config,cache,runtime,tmp}
chmod 0700 "$home/runtime"
chown -R $user_id:$user_id "$home"

echo "test-as-user: running the $preset suites as uid $user_id"
setpriv --reuid=$user_id --regid=$user_id --clear-groups --inh-caps=-all \
  env -i PATH="$PATH" LANG=C.UTF-8 HOME="$home" TMPDIR="$home/tmp" \
      XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" \
      XDG_CACHE_HOME="$home/cache" XDG_RUNTIME_DIR="$home/runtime" \
  ctest --preset "$preset" "$@"

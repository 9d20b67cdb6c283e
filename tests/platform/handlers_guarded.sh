#!/usr/bin/env bash
# Every entry from Qt into the programs' code goes through the guard that reports an error
# and returns to the loop: handlers are connected with plat::Connect and calls are posted
# with plat::Post. A bare connect, invokeMethod or single-shot timer would let an exception
# unwind through Qt. Lists each one found and fails.
set -euo pipefail
root="$1"
cd "$root"
found=$(grep -rnE '(^|[^A-Za-z_:])(QObject::)?connect\(|invokeMethod\(|singleShot\(|callOnTimeout\(' \
  --include='*.cpp' --include='*.h' platform echo pingtool setup |
  grep -v '^platform/forms/connect\.h:' || true)
if [ -n "$found" ]; then
  echo "handlers not connected through plat::Connect or plat::Post:"
  echo "$found"
  exit 1
fi

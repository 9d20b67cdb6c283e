#!/usr/bin/env bash
# Runs every benchmark under bench/ against the build folder given (default build/default).
set -euo pipefail
build=$(realpath "${1:-build/default}")
here=$(dirname "$(realpath "$0")")
for script in "$here"/*/run.sh; do
  echo "== $(basename "$(dirname "$script")")"
  "$script" "$build"
done

#!/usr/bin/env bash
# Runs a program from a folder of its own under $HOME, as a user runs it after unpacking it,
# so that what it keeps beside itself (hostprobe's Velto.ini) starts afresh.
#
#   in_own_folder.sh PROGRAM [ARGUMENT...]
set -euo pipefail
program=$1
shift
mkdir -p "$HOME/program"
cp "$program" "$HOME/program/"
exec "$HOME/program/$(basename "$program")" "$@"

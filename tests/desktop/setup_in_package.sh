#!/usr/bin/env bash
# Runs setup as a user runs it from the package they unpacked, in a package folder of its
# own under $HOME: a list file that installs one file, names one that is missing, and a
# destination that does not exist yet, so that every window and box of an install comes up.
#
#   setup_in_package.sh SETUP [ARGUMENT...]
set -euo pipefail
setup=$1
shift
package=$HOME/package root=$HOME/root
mkdir -p "$package" "$root/c/Program Files/Dravo"
cp "$setup" "$package/setup"
printf 'Tool\r\nVersion 1\r\n1000\r\n3\r\ngone.txt,gone.txt,0,0\r\nhere.txt,here.txt,0,0\r\n' \
  >"$package/Setup.lst"
echo installed >"$package/here.txt"
export OLVANE_DRIVES="C=$root/c;P=$package;Z=/" XDG_DATA_HOME=$HOME/data
exec "$package/setup" "$@"

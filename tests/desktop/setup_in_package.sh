#!/usr/bin/env bash
# Runs setup as a user runs it from the package they unpacked, in a package folder of its
# own under $HOME. The package installs here.txt; for an install on the display its list
# also names gone.txt, which is missing, and its destination does not exist yet, so that
# every window and box of an install comes up. With --installed the product is installed
# first (unattended), for an uninstall.
#
#   setup_in_package.sh [--installed] SETUP [ARGUMENT...]
set -euo pipefail
installed=false
if [ "$1" = --installed ]; then
  installed=true
  shift
fi
setup=$1
shift
package=$HOME/package root=$HOME/root
mkdir -p "$package" "$root/c/Program Files/Dravo"
cp "$setup" "$package/setup"
echo installed >"$package/here.txt"
export OLVANE_DRIVES="C=$root/c;P=$package;Z=/" XDG_DATA_HOME=$HOME/data
if $installed; then
  printf 'Tool\r\nVersion 1\r\n1000\r\n3\r\nhere.txt,here.txt,0,0\r\n' >"$package/Setup.lst"
  if ! "$package/setup" --unattended; then
    echo "FAIL: the install before the uninstall failed" >&2
    exit 1
  fi
else
  printf 'Tool\r\nVersion 1\r\n1000\r\n3\r\ngone.txt,gone.txt,0,0\r\nhere.txt,here.txt,0,0\r\n' \
    >"$package/Setup.lst"
fi
exec "$package/setup" "$@"

#!/usr/bin/env bash
# Builds the Debian package of hostprobe from a built CMake tree, as debhelper would lay
# it out: the files of the install component "hostprobe" under /usr, the binary stripped,
# the manual page and changelog compressed, dependencies found by dpkg-shlibdeps, file
# sums, and every time stamp taken from the changelog so that two builds give one file.
#
#   make-deb.sh INSTALL-SCRIPT UPSTREAM-VERSION OUTPUT-DIR
#
# INSTALL-SCRIPT is the cmake_install.cmake of the build folder of this directory, which
# holds every install rule of the package; run alone it writes nothing into the build
# folder (the top one records a manifest there), so a user who may only read the build
# can make the package too. Prints the path of the package it made. The Debian version comes from the changelog
# beside this script, whose upstream part must be the project's version.
#
# The program gets no file capability (CAP_NET_RAW, as ping has): Qt loads plugins from
# folders named in environment variables such as QT_PLUGIN_PATH, and nothing stops that
# in a process that has a capability, so any user could run code of their own with it.
# The manual page tells the administrator how to let users ping instead.
set -euo pipefail
umask 022

usage="usage: make-deb.sh INSTALL-SCRIPT UPSTREAM-VERSION OUTPUT-DIR"
install_script=${1:?$usage}
upstream=${2:?$usage}
output=${3:?$usage}
here=$(cd "$(dirname "$0")" && pwd)

version=$(dpkg-parsechangelog -l "$here/changelog" -SVersion)
if [ "${version%-*}" != "$upstream" ]; then
  echo "make-deb: the changelog is at $version, the project at $upstream: add a changelog entry" >&2
  exit 1
fi
export SOURCE_DATE_EPOCH
SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -l "$here/changelog" -STimestamp)
arch=$(dpkg --print-architecture)

# dpkg-shlibdeps expects the source package's layout: debian/control, and the package's
# files under debian/PACKAGE.
work="$output/work"
stage="$work/debian/hostprobe"
rm -rf "$work"
mkdir -p "$work/debian"
printf 'Source: hostprobe\n\nPackage: hostprobe\nArchitecture: any\n' >"$work/debian/control"
DESTDIR="$stage" cmake -DCMAKE_INSTALL_COMPONENT=hostprobe -DCMAKE_INSTALL_PREFIX=/usr \
  -P "$install_script" >/dev/null

doc="$stage/usr/share/doc/hostprobe"
strip --strip-unneeded --remove-section=.comment --remove-section=.note "$stage/usr/bin/hostprobe"
gzip -9n "$stage/usr/share/man/man1/hostprobe.1"
mv "$doc/changelog" "$doc/changelog.Debian"
gzip -9n "$doc/changelog.Debian"

# The control folder also tells dpkg-shlibdeps where the package's root is.
mkdir -p "$stage/DEBIAN"
depends=$(cd "$work" && dpkg-shlibdeps -O -e debian/hostprobe/usr/bin/hostprobe |
  sed -n 's/^shlibs:Depends=//p')
# Without a platform plugin (xcb, wayland) Qt cannot open the window at all, and the Qt
# libraries only recommend the package that has them.
depends="$depends, qt6-qpa-plugins"
installed_size=$(du -k -s --apparent-size --exclude=DEBIAN "$stage" | cut -f1)

sed -e "s/@VERSION@/$version/" -e "s/@ARCH@/$arch/" -e "s/@DEPENDS@/$depends/" \
    -e "s/@INSTALLED_SIZE@/$installed_size/" "$here/control.in" >"$stage/DEBIAN/control"
(cd "$stage" && find usr -type f -print0 | LC_ALL=C sort -z | xargs -0 md5sum) \
  >"$stage/DEBIAN/md5sums"
chmod 0644 "$stage/DEBIAN/control" "$stage/DEBIAN/md5sums"
find "$stage" -depth -newermt "@$SOURCE_DATE_EPOCH" -print0 |
  xargs -0r touch --no-dereference --date="@$SOURCE_DATE_EPOCH"

package="$output/hostprobe_${version}_${arch}.deb"
dpkg-deb --root-owner-group -Zxz --build "$stage" "$package" >/dev/null
rm -rf "$work"
echo "$package"

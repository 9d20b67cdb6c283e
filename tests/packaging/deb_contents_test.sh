#!/usr/bin/env bash
# Makes hostprobe's Debian package and checks what a Debian maintainer checks: the files
# and their modes, the control fields, the menu entry, the AppStream metadata, the manual
# page, the icons, lintian's errors, the hardening; and that the packaged program answers --version and
# --help on standard output with no display.
#
#   deb_contents_test.sh MAKE-DEB INSTALL-SCRIPT VERSION
set -euo pipefail
make_deb=$1 install_script=$2 version=$3

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
expect_eq() { # what, actual, expected
  [ "$2" == "$3" ] || fail "$1: got '$2', expected '$3'"
}

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
package=$("$make_deb" "$install_script" "$version" "$tmp/out")
arch=$(dpkg --print-architecture)
expect_eq "package file" "$(basename "$package")" "hostprobe_${version}-1_${arch}.deb"

# The files, their owners and modes: nothing more, nothing less.
listing=$(dpkg-deb -c "$package" | awk '$1 !~ /^d/ { print $1, $2, $6 }' | sort)
expected=$(
  echo "-rwxr-xr-x root/root ./usr/bin/hostprobe"
  for size in 16 22 24 32 48 64 128 256; do
    echo "-rw-r--r-- root/root ./usr/share/icons/hicolor/${size}x${size}/apps/hostprobe.png"
  done
  echo "-rw-r--r-- root/root ./usr/share/applications/test.olvane.hostprobe.desktop"
  echo "-rw-r--r-- root/root ./usr/share/doc/hostprobe/changelog.Debian.gz"
  echo "-rw-r--r-- root/root ./usr/share/doc/hostprobe/copyright"
  echo "-rw-r--r-- root/root ./usr/share/man/man1/hostprobe.1.gz"
  echo "-rw-r--r-- root/root ./usr/share/metainfo/test.olvane.hostprobe.metainfo.xml"
)
expect_eq "files" "$listing" "$(sort <<<"$expected")"
dirs=$(dpkg-deb -c "$package" | awk '$1 ~ /^d/ && $1 != "drwxr-xr-x" { print $1, $6 }')
expect_eq "folders that are not drwxr-xr-x" "$dirs" ""

# Control fields.
field() { dpkg-deb -f "$package" "$1"; }
expect_eq Package "$(field Package)" hostprobe
expect_eq Version "$(field Version)" "${version}-1"
expect_eq Architecture "$(field Architecture)" "$arch"
expect_eq Maintainer "$(field Maintainer)" "Olvane <help@olvane.test>"
expect_eq Section "$(field Section)" net
expect_eq Priority "$(field Priority)" optional
[[ "$(field Installed-Size)" =~ ^[1-9][0-9]*$ ]] || fail "Installed-Size: '$(field Installed-Size)'"
depends=$(field Depends)
for dependency in libc6 libqt6core6 libqt6gui6 libqt6widgets6 libstdc++6 qt6-qpa-plugins; do
  [[ ", $depends," == *", $dependency"[\ ,]* ]] || fail "Depends lacks $dependency: $depends"
done
[[ "$depends" != *libqt6network6* ]] || fail "Depends names a library the program does not use"

root="$tmp/root"
dpkg -x "$package" "$root"
share="$root/usr/share"

desktop-file-validate "$share/applications/test.olvane.hostprobe.desktop" ||
  fail "desktop-file-validate"
appstreamcli validate --no-net "$share/metainfo/test.olvane.hostprobe.metainfo.xml" >"$tmp/as" 2>&1 ||
  { cat "$tmp/as"; fail "appstreamcli validate"; }
entry() { sed -n "s/^$1=//p" "$share/applications/test.olvane.hostprobe.desktop"; }
expect_eq "menu entry command" "$(entry Exec)" hostprobe
expect_eq "menu entry icon" "$(entry Icon)" hostprobe
# The class of the program's window, which deb_installed_run_test.sh checks.
expect_eq "menu entry window class" "$(entry StartupWMClass)" hostprobe

for size in 16 22 24 32 48 64 128 256; do
  icon="$share/icons/hicolor/${size}x${size}/apps/hostprobe.png"
  expect_eq "icon $size" "$(identify -format '%m %wx%h' "$icon")" "PNG ${size}x${size}"
done

man_warnings=$(MANWIDTH=80 man --warnings -l "$share/man/man1/hostprobe.1.gz" 2>&1 >/dev/null)
expect_eq "manual page warnings" "$man_warnings" ""
for section in NAME SYNOPSIS DESCRIPTION OPTIONS FILES "EXIT STATUS"; do
  zgrep -q "^\.SH \"\?$section\"\?$" "$share/man/man1/hostprobe.1.gz" || fail "manual page lacks $section"
done
zgrep -q "^hostprobe ($version-1) " "$share/doc/hostprobe/changelog.Debian.gz" ||
  fail "the changelog does not start at $version-1"

# Lintian: no error. Its other tags are printed for the record.
if ! lintian --fail-on error --display-info "$package" >"$tmp/lintian" 2>&1; then
  cat "$tmp/lintian"
  fail "lintian reports an error"
fi
sed 's/^/lintian: /' "$tmp/lintian"
# The hardening Debian's own packages get: lintian names what it misses (as information),
# and the program's header says the rest.
if grep -q 'hardening-' "$tmp/lintian"; then
  fail "lintian finds hardening missing: $(grep -o 'hardening-[a-z-]*' "$tmp/lintian" | sort -u | tr '\n' ' ')"
fi
program="$root/usr/bin/hostprobe"
# (Each listing is read whole: grep -q leaving early would break the pipe.)
header=$(readelf -h -l -d "$program")
grep -q 'Type:.*DYN' <<<"$header" || fail "hostprobe is not a position-independent executable"
grep -q 'GNU_RELRO' <<<"$header" || fail "hostprobe has no read-only relocations"
grep -q 'FLAGS.*BIND_NOW\|FLAGS_1.*NOW' <<<"$header" || fail "hostprobe binds lazily"
symbols=$(nm -D "$program")
grep -q ' U __stack_chk_fail@' <<<"$symbols" || fail "hostprobe has no stack protector"
grep -q ' U __[a-z]*_chk@' <<<"$symbols" || fail "hostprobe calls no fortified function"

# --version and --help from the packaged program: on standard output, status 0, with no
# display and nothing on standard error.
for option in --version --help; do
  status=0
  env -i PATH=/usr/bin:/bin "$root/usr/bin/hostprobe" "$option" >"$tmp/out.txt" 2>"$tmp/err.txt" ||
    status=$?
  expect_eq "$option status" "$status" 0
  expect_eq "$option on standard error" "$(cat "$tmp/err.txt")" ""
done
"$root/usr/bin/hostprobe" --version | head -1 >"$tmp/version.txt"
expect_eq "--version" "$(cat "$tmp/version.txt")" "hostprobe $version"
env -i "$root/usr/bin/hostprobe" --help | grep -q "^Usage: hostprobe" || fail "--help prints no usage"

if [ $failures -ne 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "package $package checked"

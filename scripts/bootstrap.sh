#!/usr/bin/env bash
# Installs, only when missing, every Debian package that the build, the tests and the
# benchmarks need. Safe to run again: it does nothing once everything is present.
set -euo pipefail

# qt6-charts-dev's CMake package needs Qt6OpenGL, which it does not depend on.
packages=(
  build-essential cmake ninja-build ccache clang libclang-rt-14-dev lld pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl-dev qt6-charts-dev libqt6opengl6-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev libxxhash-dev libidn2-dev
  xvfb openbox xdotool x11-apps x11-utils xauth imagemagick libxcb1-dev
  liblnk-utils attr desktop-file-utils libglib2.0-bin locales
  iputils-ping fping iproute2 nftables tcpdump util-linux e2fsprogs strace time bc
  clang-format fonts-liberation
  dpkg-dev lintian appstream man-db
  at-spi2-core python3-pyatspi dbus-bin weston qt6-wayland
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "bootstrap: installing ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"

#!/usr/bin/env bash
# Installs every Debian package Kestrune needs to build, test and run.
# Idempotent: when everything is already there it prints nothing and exits 0.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git clang-format
  libgtest-dev libgmock-dev
  libmagick++-6.q16-dev libmagickcore-6.q16-6-extra imagemagick
  libjpeg62-turbo-dev libimagequant-dev liblodepng-dev libdeflate-dev libwebp-dev libpng-dev libraw-dev librsvg2-dev libcairo2-dev zlib1g-dev
  libcurl4-openssl-dev libjsoncpp-dev libboost-regex-dev
  qt6-base-dev qt6-base-dev-tools libxcb1-dev qt6-svg-dev qt6-image-formats-plugins
  # Qt's own dialogs (file pickers) in the window's language
  qt6-translations-l10n
  # the window's translations: lupdate/lrelease and their CMake support
  qt6-tools-dev qt6-l10n-tools
  fonts-wqy-microhei xvfb xauth
  # a private session bus for the desktop-notification test
  dbus-daemon dbus-session-bus-common
  # what a screen reader sees: the accessibility bus and an AT-SPI client (tools/atspi-check.sh)
  at-spi2-core python3-pyatspi dbus-bin
  # the web-view plug-in (the program builds and runs without it)
  qt6-webengine-dev
  # the Debian package and its checks (tools/package.sh), the manual pages' test
  dpkg-dev file appstream desktop-file-utils lintian groff-base
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed$'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
echo "setup: installing ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null

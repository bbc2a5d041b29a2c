#!/usr/bin/env bash
# Installs every Debian package the build and the tests need. Safe to run again.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  googletest libgtest-dev libgmock-dev
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite
  libsqlite3-dev libplist-dev libplist-utils libssl-dev libudev-dev uuid-dev
  ppp dbus dbus-x11 iproute2
  xvfb xdotool umockdev libumockdev-dev sqlite3 at-spi2-core python3-pyatspi python3-dbusmock
  mobile-broadband-provider-info hwdata iso-codes
  fonts-dejavu-core python3 acl clang-format
  openssl python3-cryptography zip unzip
  libsystemd-dev systemd-journal-remote msmtp python3-aiosmtpd xdg-utils poppler-utils libkmod-dev kmod
  desktop-file-utils qt6-image-formats-plugins dunst
  polkitd pkexec dpkg-dev
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"

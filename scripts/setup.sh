#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing need.
# Only what is missing is installed, so a prepared machine pays nothing.
set -euo pipefail

packages=(
  cmake g++ make ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-tools-dev qt6-tools-dev-tools
  qt6-serialport-dev libqt6uitools6 libqt6opengl6-dev qt6-qpa-plugins
  libgtest-dev libgmock-dev
  clang clang-format libclang-rt-14-dev lld
  xvfb xauth desktop-file-utils appstream
  mandoc lintian dpkg-dev
  libpaho-mqttpp-dev libpaho-mqtt-dev zlib1g-dev mosquitto mosquitto-clients openssl
  ser2net
  systemd
  tzdata
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
echo "Installing: ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"

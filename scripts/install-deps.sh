#!/usr/bin/env bash
# Installs the Debian 12 packages the client and its tests need, skipping what is present.
set -euo pipefail
packages=(
  cmake ninja-build g++ pkg-config ccache
  qt6-base-dev qt6-websockets-dev qt6-svg-dev qt6-multimedia-dev libqt6svg6
  libsecret-1-dev libgl-dev libpulse-dev
  xvfb xauth libxcb1-dev dbus dbus-x11 gnome-keyring at-spi2-core
  # The faces the layout tests try as the desktop's monospace (DejaVu is also the stable
  # face of every screenshot).
  fonts-dejavu-core fonts-noto-mono fonts-liberation2
  pulseaudio pulseaudio-utils orca speech-dispatcher
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

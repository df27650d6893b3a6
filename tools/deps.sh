#!/usr/bin/env bash
# Installs the Debian packages the build needs. Safe to run every time: it only calls
# apt-get when something is missing, and only refreshes the package lists then.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libbullet-dev librecast-dev libsdl2-dev liblua5.4-dev nlohmann-json3-dev
  libzip-dev libstb-dev libgl-dev libegl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libvorbis-dev libpng-dev libtheora-dev libogg-dev
  clang-14 libclang-rt-14-dev
  xvfb xauth libgl1-mesa-dri
  fonts-dejavu-core locales
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "deps: installing ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"

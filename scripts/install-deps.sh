#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing need (as root).
set -eu
packages=(
  build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev
  libglfw3-dev libgl-dev libgl1-mesa-dri libx11-dev
  libspng-dev libdeflate-dev libisal-dev zlib1g-dev libturbojpeg0-dev libplist-dev libwebp-dev
  libxxhash-dev
  libfreetype-dev libfontconfig-dev fontconfig fonts-dejavu-core fonts-droid-fallback
  libflatbuffers-dev flatbuffers-compiler
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xdotool x11-utils imagemagick mingw-w64
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "install-deps: missing packages (run as root to install): ${missing[*]}" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

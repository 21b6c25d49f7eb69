#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian packages Encore needs; only what is missing, apt-get update at most once.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev clang-format
  libsdl2-dev libfreetype-dev libharfbuzz-dev libfribidi-dev libfontconfig-dev libmpg123-dev libjpeg-dev
  libegl-mesa0 libgl1-mesa-dri libegl1 libgles2
  libcurl4-openssl-dev rapidjson-dev libcpp-httplib-dev libssl-dev libpng-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  default-jdk-headless
  librsvg2-bin lame fonts-wqy-microhei fonts-dejavu-core python3
  xvfb xauth xdotool
  desktop-file-utils appstream dpkg-dev
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: everything is installed"
  exit 0
fi
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "install-deps: installing ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"

#!/usr/bin/env bash
# Installs every Debian package that the build, the tests and the run need.
# Non-interactive and idempotent: when everything is present it only checks.
set -euo pipefail

packages=(
  # build
  cmake ninja-build g++ pkg-config clang libclang-rt-14-dev
  qt6-base-dev qt6-charts-dev qt6-svg-dev libqt6opengl6-dev libxkbcommon-dev libgl-dev libvulkan-dev
  nlohmann-json3-dev libgtest-dev libgmock-dev libbenchmark-dev
  libmpg123-dev libflac-dev libavformat-dev libavcodec-dev libavutil-dev
  # run: the window's platform plug-ins and a font to draw with; the desktop's tools for the file-manager verb
  qt6-qpa-plugins fonts-dejavu-core
  # tests: reference encoders and decoders, an X server, the shared MIME database
  lame flac sox ffmpeg mpg123 xvfb xauth python3-mutagen shared-mime-info desktop-file-utils
  libglib2.0-bin xdg-utils file
  # packaging and checking what gets installed
  dpkg-dev appstream
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "bootstrap: installing ${missing[*]}" >&2
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null

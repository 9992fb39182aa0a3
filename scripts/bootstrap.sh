#!/usr/bin/env bash
# Installs every Debian package that the build, the tests and the run need:
#   scripts/bootstrap.sh           the build, the tests, the run and the packaging
#   scripts/bootstrap.sh --fuzz    the same and clang with the runtime of its own version, for scripts/fuzz.sh
# Non-interactive and idempotent: when everything is present it only checks.
# Supported: Debian 12 (bookworm) and Debian 13 (trixie); on another release it
# says so and stops rather than guess at package names.
set -euo pipefail

codename=$( (. /etc/os-release 2>/dev/null && echo "${VERSION_CODENAME:-}") || true)
case "$codename" in
  # Qt's OpenGL modules, which Qt Charts needs, are a package of their own in 12 and part of qt6-base-dev in 13.
  bookworm) release=(libqt6opengl6-dev) ;;
  trixie) release=() ;;
  *)
    echo "bootstrap: this is '${codename:-an unknown system}', not a Debian release this script knows" \
         "(bookworm, trixie); install the packages listed in scripts/bootstrap.sh by hand." >&2
    exit 1 ;;
esac

packages=(
  # build
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-charts-dev qt6-svg-dev libxkbcommon-dev libgl-dev libvulkan-dev "${release[@]}"
  nlohmann-json3-dev libgtest-dev libgmock-dev libbenchmark-dev libsqlite3-dev
  libmpg123-dev libflac-dev libavformat-dev libavcodec-dev libavutil-dev libfftw3-dev
  # run: the window's platform plug-ins and a font to draw with; the desktop's tools for the file-manager verb
  qt6-qpa-plugins fonts-dejavu-core
  # tests and benchmarks: reference encoders and decoders (sox reads MP3 with its mp3 format), an X server, the shared MIME database
  lame flac sox libsox-fmt-mp3 ffmpeg mpg123 opus-tools wavpack xvfb xauth python3-mutagen shared-mime-info desktop-file-utils locales
  libglib2.0-bin xdg-utils file
  # a window manager and the X tools that drive it, for the hand-over under a real desktop
  openbox xdotool x11-utils
  # packaging and checking what gets installed
  dpkg-dev appstream
)

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive

install() {
  local missing=() p
  for p in "$@"; do
    [ "$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null)" = 'install ok installed' ] || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "bootstrap: installing ${missing[*]}" >&2
  "${sudo[@]}" apt-get update -qq
  "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

install "${packages[@]}"

if [ "${1:-}" = --fuzz ]; then
  # libFuzzer and the sanitizers' runtime come with the clang of the release, whatever its number.
  install clang
  major=$(clang --version | awk 'major == "" && match($0, /clang version [0-9]+/) { major = substr($0, RSTART + 14, RLENGTH - 14) } END { print major }')
  install "libclang-rt-$major-dev"
fi

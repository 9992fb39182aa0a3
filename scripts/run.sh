#!/usr/bin/env bash
# Builds the program and runs it on the bundled sample (or on the files given).
# With a display: the window. Without one: says so and prints the
# command-line report of the same files.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/bootstrap.sh
scripts/build.sh release >/dev/null

files=("$@")
[ ${#files[@]} -gt 0 ] || files=(samples/lowpass-16k.wav)

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec build/bin/sonavue "${files[@]}"
fi
echo "No display found: printing the sonavue-cli report instead of opening the window." >&2
exec build/bin/sonavue-cli "${files[@]}"

#!/usr/bin/env bash
# Builds the program and runs it on the bundled sample (or on the files given).
# With a display: the window. Without one: says so and prints the
# command-line report of the same files.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/bootstrap.sh
# The build's own output only when it fails: then its end says why.
log=$(mktemp)
if ! scripts/build.sh release > "$log" 2>&1; then
  tail -n 40 "$log" >&2
  rm -f "$log"
  echo "run.sh: the build failed (its last lines are above)" >&2
  exit 1
fi
rm -f "$log"

files=("$@")
[ ${#files[@]} -gt 0 ] || files=(samples/lowpass-16k.wav)

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec build/bin/sonavue "${files[@]}"
fi
echo "No display found: printing the sonavue-cli report instead of opening the window." >&2
exec build/bin/sonavue-cli "${files[@]}"

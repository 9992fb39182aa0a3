#!/usr/bin/env bash
# Builds the program and runs it. With a display: the window. Without one:
# the window on Qt's offscreen platform for a few seconds, to show that it starts.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/bootstrap.sh
scripts/build.sh release >/dev/null

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec build/bin/sonavue "$@"
fi
echo "No display found: starting the window on the offscreen platform for 5 seconds." >&2
QT_QPA_PLATFORM=offscreen timeout 5 build/bin/sonavue "$@" || [ $? -eq 124 ]
echo "The window started and ran without a display." >&2

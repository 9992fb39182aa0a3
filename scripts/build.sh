#!/usr/bin/env bash
# Configures and builds one tree: scripts/build.sh [release|sanitize|thread]
set -euo pipefail
cd "$(dirname "$0")/.."
case "${1:-release}" in
  release)  dir=build;      args=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DSONAVUE_BENCHMARKS=ON) ;;
  sanitize) dir=build-asan; args=(-DCMAKE_BUILD_TYPE=Debug -DSONAVUE_SANITIZE=ON) ;;
  thread)   dir=build-tsan; args=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DSONAVUE_TSAN=ON -DSONAVUE_UI=OFF) ;;
  *) echo "usage: $0 [release|sanitize|thread]" >&2; exit 2 ;;
esac
# Warnings are errors here (and in CI), not in other people's builds.
cmake -S . -B "$dir" -G Ninja -DSONAVUE_WERROR=ON "${args[@]}" >/dev/null
cmake --build "$dir"

#!/usr/bin/env bash
# Configures and builds one tree: scripts/build.sh [release|sanitize|thread]
set -euo pipefail
cd "$(dirname "$0")/.."
case "${1:-release}" in
  release)  dir=build;      args=(-DCMAKE_BUILD_TYPE=RelWithDebInfo) ;;
  sanitize) dir=build-asan; args=(-DCMAKE_BUILD_TYPE=Debug -DSONAVUE_SANITIZE=ON -DSONAVUE_BENCHMARKS=OFF) ;;
  thread)   dir=build-tsan; args=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DSONAVUE_TSAN=ON -DSONAVUE_UI=OFF -DSONAVUE_BENCHMARKS=OFF) ;;
  *) echo "usage: $0 [release|sanitize|thread]" >&2; exit 2 ;;
esac
cmake -S . -B "$dir" -G Ninja "${args[@]}" >/dev/null
cmake --build "$dir"

#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a while:
#   scripts/fuzz.sh [SECONDS_PER_TARGET]   (default 60)
# Seeds come from the shared corpus; findings land in build-fuzz/findings/.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/bootstrap.sh --fuzz
seconds=${1:-60}
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSONAVUE_FUZZ=ON \
  -DSONAVUE_UI=OFF -DBUILD_TESTING=OFF >/dev/null
cmake --build build-fuzz
corpus=../shared/corpus
for target in mp3 flac ape wav; do
  work=build-fuzz/corpus/$target
  mkdir -p "$work" build-fuzz/findings
  find "$corpus" -name "*.$target" -size -300k -exec cp -n {} "$work/" \; 2>/dev/null || true
  echo "== fuzz_$target for ${seconds}s"
  build-fuzz/bin/fuzz_$target "$work" -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix=build-fuzz/findings/$target- -print_final_stats=1 2>&1 | grep -E '^(#|stat::number_of_executed_units|==|INFO: Done)' | tail -3
done

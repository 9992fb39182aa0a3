#!/usr/bin/env bash
# Builds and runs every test: once in a release build, once under
# AddressSanitizer and UndefinedBehaviorSanitizer, and the tests of the
# threaded parts (the decoder bridge, the core) once more under ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/bootstrap.sh

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"

export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/tests/tsan.supp"

for tree in release sanitize thread; do
  scripts/build.sh "$tree"
  case "$tree" in release) dir=build ;; sanitize) dir=build-asan ;; thread) dir=build-tsan ;; esac
  echo "== tests ($tree) =="
  ctest --test-dir "$dir" --output-on-failure -j2 --timeout 300
done

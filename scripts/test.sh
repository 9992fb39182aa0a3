#!/usr/bin/env bash
# Builds and runs every test: once in a release build, once under
# AddressSanitizer and UndefinedBehaviorSanitizer, and the tests of the
# threaded parts (the decoder bridge, the core) once more under ThreadSanitizer.
# Every test is an entry of its own; at the end each tree's count and its
# slowest entries are printed, and the exit status is non-zero when any failed.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/bootstrap.sh

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"

export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/tests/tsan.supp"

logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
failed=0
trees=(release sanitize thread)
for tree in "${trees[@]}"; do
  scripts/build.sh "$tree"
  case "$tree" in release) dir=build ;; sanitize) dir=build-asan ;; thread) dir=build-tsan ;; esac
  echo "== tests ($tree) =="
  ctest --test-dir "$dir" --output-on-failure -j2 | tee "$logs/$tree" || failed=1
done

echo "== summary =="
for tree in "${trees[@]}"; do
  # "12/210 Test #34: name ....   Passed    1.23 sec"
  awk -v tree="$tree" '
    / Test +#[0-9]+: / {
      n++
      if ($0 ~ /Passed/) passed++
      match($0, /[0-9.]+ sec/); secs = substr($0, RSTART, RLENGTH - 4)
      name = $0; sub(/.*Test +#[0-9]+: /, "", name); sub(/ \.+.*/, "", name)
      print secs "\t" name > "/dev/stderr"
    }
    END { printf "%s: %d of %d entries passed\n", tree, passed, n }' "$logs/$tree" 2> "$logs/$tree.times"
  echo "  slowest:"
  # awk reads to the end: a reader that stops early would kill sort with SIGPIPE under pipefail
  sort -rn "$logs/$tree.times" | awk -F'\t' 'NR <= 5 { printf "    %7.2f s  %s\n", $1, $2 }'
  grep -E '^[[:space:]]+[0-9]+ - .*\((Failed|Timeout|SEGFAULT|Subprocess aborted|Child aborted|Exception|Not Run)' "$logs/$tree" \
    | sed 's/^[[:space:]]*/  FAILED: /' || true
done
exit "$failed"

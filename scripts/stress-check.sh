#!/usr/bin/env bash
# Runs the README's test command several times in a row (3 unless told) while
# two busy loops keep both cores loaded, as on a machine with other work:
#   scripts/stress-check.sh [ROUNDS] [LOGDIR]
# Prints each round's time, its summary (counts and slowest entries) and PASS,
# or the failing entries; exits non-zero when any round failed. Not part of CI.
set -uo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-3}
logs=${2:-$(mktemp -d /var/tmp/stress-check.XXXXXX)}
mkdir -p "$logs"

busy=()
for _ in 1 2; do
  (while :; do :; done) &
  busy+=($!)
done
trap 'kill "${busy[@]}" 2>/dev/null' EXIT
echo "stress-check: $rounds rounds beside ${#busy[@]} busy loops on $(nproc) cores; logs in $logs"

failed=0
for ((round = 1; round <= rounds; round++)); do
  start=$(date +%s)
  if scripts/test.sh > "$logs/round-$round.log" 2>&1; then result=PASS; else result=FAIL; failed=1; fi
  printf 'round %d: %s in %d s\n' "$round" "$result" $(($(date +%s) - start))
  sed -n '/^== summary ==/,$p' "$logs/round-$round.log" | tail -n +2 | sed 's/^/  /'
  [ "$result" = PASS ] || tail -5 "$logs/round-$round.log" | sed 's/^/  | /'
done
[ $failed -eq 0 ] && echo PASS || echo FAIL
exit $failed

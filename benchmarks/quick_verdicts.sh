#!/usr/bin/env bash
# The quick verdict against the whole one on a folder of real-length files
# (benchmarks/make_long_set.sh makes one): both at -j 2 in one run, alternating
# three times, the whole run's time over the quick run's with its spread; how
# much the quick one decoded; and every file where the two verdicts differ.
#   benchmarks/quick_verdicts.sh FOLDER
set -euo pipefail
cd "$(dirname "$0")/.."
folder=${1:?usage: quick_verdicts.sh FOLDER}
cli=${SONAVUE_CLI:-build/bin/sonavue-cli}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

seconds_of() {  # OUTPUT ARGS...
  local target=$1 start end
  shift
  start=$(date +%s.%N)
  "$cli" -j 2 "$@" --json -- "$folder" >"$target" 2>/dev/null || true
  end=$(date +%s.%N)
  awk -v a="$start" -v b="$end" 'BEGIN { print b - a }'
}

for round in 1 2 3; do
  whole=$(seconds_of "$out/whole.json" --verdict)
  quick=$(seconds_of "$out/quick.json" --quick)
  echo "$whole $quick" >>"$out/times"
done

python3 - "$out" <<'PY'
import json, sys, statistics, collections
out = sys.argv[1]
ratios = [float(w) / float(q) for w, q in (line.split() for line in open(f"{out}/times"))]
def reports(name):
    return {j["file"]: j for j in map(json.loads, open(f"{out}/{name}.json"))}
whole, quick = reports("whole"), reports("quick")
files = sorted(set(whole) & set(quick))
verdict = lambda j: (j.get("verdict") or {}).get("class", "failed")
same = [f for f in files if verdict(whole[f]) == verdict(quick[f])]
shares = [quick[f].get("decoded_share", 1) for f in files]
windows = sum(1 for s in shares if s <= 1 and s < 0.999)
print(f"{len(files)} files; whole / quick time at -j 2: {statistics.median(ratios):.2f} "
      f"(rounds {', '.join(f'{r:.2f}' for r in ratios)})")
print(f"decoded by the quick run: {sum(shares) / len(shares):.1%} of the audio; "
      f"{windows} files judged from windows alone, {len(files) - windows} decoded whole after or instead")
print(f"same verdict: {len(same)} of {len(files)} ({len(same) / len(files):.2%})")
matrix = collections.Counter((verdict(whole[f]), verdict(quick[f])) for f in files)
print("whole -> quick: " + ", ".join(f"{w}->{q} {n}" for (w, q), n in sorted(matrix.items())))
for f in files:
    if verdict(whole[f]) != verdict(quick[f]):
        print(f"  differs: {f}: whole {verdict(whole[f])} {whole[f]['verdict'].get('confidence')}, "
              f"quick {verdict(quick[f])} {quick[f]['verdict'].get('confidence')} (decoded {quick[f].get('decoded_share', 1):.2f})")
PY

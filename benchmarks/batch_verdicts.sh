#!/usr/bin/env bash
# Verdicts over a folder: `sonavue-cli --verdict --format csv` with one worker
# and with one per core, against decoding the same files one after another
# with ffmpeg (what any verdict needs at least), in one run; prints the ratios.
# Then the same batch with a results store (--db): the first run, the second
# (every report from the store, the same output), and one after a file changed.
#   benchmarks/batch_verdicts.sh [FILES] [SECONDS]    (default 100 files of 20 s)
set -euo pipefail
cd "$(dirname "$0")/.."
files=${1:-100}
seconds=${2:-20}
cli=${SONAVUE_CLI:-build/bin/sonavue-cli}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

for i in $(seq 1 "$files"); do
  wav=$dir/src.wav
  sox -r 44100 -c 2 -n -b 16 "$wav" synth "$seconds" pinknoise vol 0.5
  if (( i % 2 )); then
    flac -s -f -o "$dir/$i.flac" "$wav"
  else
    lame --quiet -b 192 "$wav" "$dir/$i.mp3" && ffmpeg -v error -y -i "$dir/$i.mp3" "$dir/$i.flac" && rm "$dir/$i.mp3"
  fi
done
rm "$dir/src.wav"

seconds_of() {
  local start end
  start=$(date +%s.%N)
  "$@" >/dev/null 2>&1
  end=$(date +%s.%N)
  awk -v a="$start" -v b="$end" 'BEGIN { print b - a }' 
}
decode_all() { for f in "$dir"/*.flac; do ffmpeg -v error -i "$f" -f null - || return 1; done; }

cores=$(nproc)
one=$(seconds_of "$cli" -j 1 --verdict --format csv "$dir")
all=$(seconds_of "$cli" -j "$cores" --verdict --format csv "$dir")
ref=$(seconds_of decode_all)
printf '%d files of %d s on %d cores\n' "$files" "$seconds" "$cores"
printf '  sonavue-cli -j 1:          %6.2f s\n' "$one"
printf '  sonavue-cli -j %d:          %6.2f s   (-j 1 / -j %d = %.2f)\n' "$cores" "$all" "$cores" "$(awk -v a="$one" -v b="$all" 'BEGIN { print a / b }')"
printf '  ffmpeg -f null, each file: %6.2f s   (sonavue -j %d / ffmpeg = %.2f)\n' "$ref" "$cores" "$(awk -v a="$all" -v b="$ref" 'BEGIN { print a / b }')"

store=$dir/results.db
stored() { "$cli" -j "$cores" --db="$store" --verdict --format csv "$dir" 2>/dev/null; }
"$cli" -j "$cores" --verdict --format csv "$dir" > "$dir/plain.csv" 2>/dev/null || true
first=$(seconds_of stored)
second=$(seconds_of stored)
stored > "$dir/again.csv" || true
touch "$dir/1.flac"
changed=$(seconds_of stored)
same=$(cmp -s "$dir/plain.csv" "$dir/again.csv" && echo "the same output" || echo "A DIFFERENT OUTPUT")
printf '  --db, first run:           %6.2f s   (against -j %d without: %.2f)\n' "$first" "$cores" "$(awk -v a="$first" -v b="$all" 'BEGIN { print a / b }')"
printf '  --db, second run:          %6.2f s   (%s)\n' "$second" "$same"
printf '  --db, one file touched:    %6.2f s\n' "$changed"

#!/usr/bin/env bash
# Makes a labelled set of files for the lossy-origin verdict and reports how
# often `sonavue-cli --verdict` names them right:
#   scripts/verdict-set.sh [FOLDER] [SECONDS]     (default: a new temporary folder, 20 s per file)
# Each file's name starts with what it is: L lossless, Y lossy, U upsampled, Z
# decoded from an encoder that keeps the full band (lame -V0: lossy or lossless
# both count as right), I material with too little in the high band to tell,
# where "inconclusive" and the truth (lossy for what went through an encoder)
# both count as right. A 96 kHz file made from an MP3 may be called upsampled.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-$(mktemp -d)}
seconds=${2:-20}
cli=${SONAVUE_CLI:-build/bin/sonavue-cli}
mkdir -p "$out/work"
w=$out/work

# Sources: broadband material, and material that never reaches 10 kHz. The
# rate goes before -n: sox would otherwise make them at 48 kHz and resample,
# which leaves a resampler's wall at 21 kHz in the "lossless" files.
sox -R -r 44100 -c 2 -n -b 16 "$w/pink.wav" synth "$seconds" pinknoise vol 0.5
sox -R -r 44100 -c 2 -n -b 16 "$w/white.wav" synth "$seconds" whitenoise vol 0.2
sox -R -r 44100 -c 2 -n -b 16 "$w/gentle.wav" synth "$seconds" pinknoise vol 0.5 lowpass -1 3000
sox -R -r 44100 -c 2 -n -b 16 "$w/twopole.wav" synth "$seconds" pinknoise vol 0.5 lowpass -2 9000
sox -R -r 44100 -c 2 -n -b 16 "$w/tremolo.wav" synth "$seconds" pinknoise vol 0.5 tremolo 3 80
sox -R -r 44100 -c 2 -n -b 16 "$w/quietpart.wav" synth "$seconds" pinknoise vol 0.005 fade 0 0 0 pad 4 4
sox -R -r 44100 -c 2 -n -b 16 "$w/bursts.wav" synth 0.5 sine 440 sine 660 fade 0 0.5 0.45 repeat $((seconds * 2 - 1))
sox -R -r 44100 -c 2 -n -b 16 "$w/pluck.wav" synth "$seconds" pluck 220 pluck 330 vol 0.5

for s in pink white gentle twopole tremolo quietpart; do
  flac -s -f -o "$out/L-$s.flac" "$w/$s.wav"
  sox "$w/$s.wav" -r 96000 -b 24 "$w/$s-96k.wav" && flac -s -f -o "$out/U-$s-96k.flac" "$w/$s-96k.wav"
  for lame in "-b 128" "-b 192" "-b 320" "-V0" "-V2" "-V5"; do
    tag=$(tr -d ' -' <<<"$lame")
    prefix=Y; [ "$tag" = V0 ] && prefix=Z
    lame --quiet $lame "$w/$s.wav" "$w/$s-$tag.mp3"
    ffmpeg -v error -y -i "$w/$s-$tag.mp3" "$out/$prefix-$s-mp3$tag.flac"
  done
  # A fake hi-res file: a decoded MP3 resampled to 96 kHz.
  ffmpeg -v error -y -i "$w/$s-V2.mp3" -ar 96000 "$out/Y-$s-mp3V2-96k.flac"
  for codec in aac libvorbis libopus; do
    ext=m4a; [ $codec = libvorbis ] && ext=ogg; [ $codec = libopus ] && ext=opus
    ffmpeg -v error -y -i "$w/$s.wav" -c:a $codec "$w/$s-$codec.$ext"
    ffmpeg -v error -y -i "$w/$s-$codec.$ext" "$out/Y-$s-$codec.wav"
  done
done
for s in bursts pluck; do
  flac -s -f -o "$out/I-$s.flac" "$w/$s.wav"
  lame --quiet -b 128 "$w/$s.wav" "$w/$s.mp3" && ffmpeg -v error -y -i "$w/$s.mp3" "$out/I-$s-mp3b128.flac"
done
rm -rf "$w"

"$cli" --verdict --format csv "$out" > "$out/verdicts.csv" || true
awk -F, 'NR > 1 {
    n = split($1, parts, "/"); name = parts[n]; want = substr(name, 1, 1)
    got = ($4 == "lossless") ? "L" : ($4 == "lossy") ? "Y" : ($4 == "upsampled") ? "U" : "I"
    truth = (name ~ /mp3|aac|vorbis|opus/) ? "Y" : "L"
    ok = got == want || (want == "I" && got == truth) || (want == "Z" && (got == "Y" || got == "L")) ||
         (want == "Y" && name ~ /96k/ && got == "U")
    total++; if (ok) right++; else printf "wrong: %s -> %s (%s Hz, %s)\n", name, $4, $6, $7
    if (want != "Y" && got == "Y" && truth != "Y") falseLossy++
  }
  END { printf "%d of %d right (%.1f %%), %d lossless files called lossy\n", right, total, 100 * right / total, falseLossy }' \
  "$out/verdicts.csv"

#!/usr/bin/env bash
# A set of real-length files for the quick verdict's check: every Ogg track of
# two minutes or more that Debian's game-music packages install, and every MIDI
# tune rendered through FluidSynth, each as FLAC, MP3 (-V2 and 320 kbps), a
# FLAC decoded from a 128 kbps MP3, WavPack and Ogg Vorbis (-q5).
#   benchmarks/make_long_set.sh OUTDIR
# Needs: hyperrogue-music asc-music drascula-music lincity-ng-data wesnoth-music
# (any of them), fluidsynth fluid-soundfont-gm, flac, lame, vorbis-tools, ffmpeg.
set -euo pipefail
# The loops read the names on standard input: FFmpeg must not take them as its interactive keys.
out=${1:?usage: make_long_set.sh OUTDIR}
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
soundfont=/usr/share/sounds/sf2/FluidR3_GM.sf2

variants() {  # WAV NAME
  local wav=$1 name=$2
  flac -s -f -o "$out/$name.flac" "$wav"
  lame --quiet -V2 "$wav" "$out/$name-v2.mp3"
  lame --quiet -b 320 "$wav" "$out/$name-320.mp3"
  lame --quiet -b 128 "$wav" "$work/t.mp3"
  lame --quiet --decode "$work/t.mp3" "$work/t.wav"
  flac -s -f -o "$out/$name-from128.flac" "$work/t.wav"
  ffmpeg -nostdin -v error -y -i "$wav" -c:a wavpack "$out/$name.wv"
  oggenc -Q -q5 -o "$out/$name-q5.ogg" "$wav"
}

n=0
while IFS= read -r -d '' ogg; do
  seconds=$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$ogg" 2>/dev/null || echo 0)
  [ "${seconds%.*}" -ge 120 ] 2>/dev/null || continue
  n=$((n + 1))
  ffmpeg -nostdin -v error -y -i "$ogg" -ac 2 -ar 44100 -c:a pcm_s16le "$work/src.wav"
  variants "$work/src.wav" "ogg$(printf %03d $n)"
done < <(find /usr/share -name '*.ogg' -size +1M -print0 | sort -z)

while IFS= read -r -d '' mid; do
  fluidsynth -ni -q -r 44100 -F "$work/src.wav" "$soundfont" "$mid" >/dev/null 2>&1 || continue
  seconds=$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$work/src.wav" 2>/dev/null || echo 0)
  [ "${seconds%.*}" -ge 60 ] 2>/dev/null || continue
  n=$((n + 1))
  variants "$work/src.wav" "midi$(printf %03d $n)"
done < <(find /usr/share -name '*.mid' -print0 | sort -z)
echo "$n sources, $(ls "$out" | wc -l) files in $out"

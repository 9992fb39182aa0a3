#!/usr/bin/env bash
# A set of real-length files (3 to 10 minutes) for the quick verdict's check:
# every Ogg track of that length that Debian's game-music packages install,
# and the MIDI tunes they install rendered through FluidSynth and joined one
# after another into medleys of three minutes or more; each as FLAC, MP3 (-V2
# and 320 kbps), a FLAC decoded from a 128 kbps MP3, WavPack and Ogg Vorbis (-q5).
#   benchmarks/make_long_set.sh OUTDIR
# Needs: wesnoth-music, extremetuxracer-data (any Ogg music), fluidsynth
# fluid-soundfont-gm, flac, lame, vorbis-tools, ffmpeg, sox.
set -euo pipefail
out=${1:?usage: make_long_set.sh OUTDIR}
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
soundfont=/usr/share/sounds/sf2/FluidR3_GM.sf2
shortest=180
longest=600

# The loops read the names on standard input: FFmpeg must not take them as its interactive keys.
ff() { ffmpeg -nostdin -v error -y "$@"; }
seconds_of() { ffprobe -v error -show_entries format=duration -of csv=p=0 "$1" 2>/dev/null | cut -d. -f1; }

variants() {  # WAV NAME (in a folder of its own: two run at once)
  local wav=$1 name=$2 tmp
  tmp=$(mktemp -d -p "$work")
  flac -s -f -o "$out/$name.flac" "$wav"
  lame --quiet -V2 "$wav" "$out/$name-v2.mp3"
  lame --quiet -b 320 "$wav" "$out/$name-320.mp3"
  lame --quiet -b 128 "$wav" "$tmp/t.mp3"
  lame --quiet --decode "$tmp/t.mp3" "$tmp/t.wav"
  flac -s -f -o "$out/$name-from128.flac" "$tmp/t.wav"
  ff -i "$wav" -c:a wavpack "$out/$name.wv"
  oggenc -Q -q5 -o "$out/$name-q5.ogg" "$wav"
  rm -rf "$tmp" "$wav"
}
# One source at a time is made; its variants are encoded beside the next.
started() { while [ "$(jobs -rp | wc -l)" -ge 2 ]; do wait -n; done; }

n=0
while IFS= read -r -d '' ogg; do
  seconds=$(seconds_of "$ogg")
  [ "${seconds:-0}" -ge $shortest ] && [ "$seconds" -le $longest ] || continue
  n=$((n + 1))
  ff -i "$ogg" -ac 2 -ar 44100 -c:a pcm_s16le "$work/src$n.wav"
  started
  variants "$work/src$n.wav" "ogg$(printf %03d $n)" &
done < <(find /usr/share -name '*.ogg' -size +1M -print0 | sort -z)

parts=()
total=0
while IFS= read -r -d '' mid; do
  part=$work/part${#parts[@]}.wav
  fluidsynth -ni -q -r 44100 -F "$part" "$soundfont" "$mid" >/dev/null 2>&1 || continue
  seconds=$(seconds_of "$part")
  [ "${seconds:-0}" -ge 20 ] && [ "$seconds" -le $longest ] || { rm -f "$part"; continue; }
  if [ $((total + seconds)) -gt $longest ]; then rm -f "$part"; continue; fi
  parts+=("$part")
  total=$((total + seconds))
  [ $total -ge $shortest ] || continue
  n=$((n + 1))
  sox "${parts[@]}" -b 16 "$work/src$n.wav"
  rm -f "${parts[@]}"
  parts=()
  total=0
  started
  variants "$work/src$n.wav" "medley$(printf %03d $n)" &
done < <(find /usr/share -name '*.mid' -print0 | sort -z)
wait
echo "$n sources, $(ls "$out" | wc -l) files in $out"

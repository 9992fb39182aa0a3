#!/usr/bin/env bash
# Makes a labelled set of real recordings from Debian's packages (drum-kit
# and sample-pack recordings, soundfont renders, game music shipped as Vorbis)
# and their transcodes through the lossy encoders people use, decoded the ways
# people decode (scripts/verdict/transcode.sh), then prints how
# `sonavue-cli --verdict` judges it as a confusion matrix by group
# (scripts/verdict/report.py):
#   scripts/verdict-real.sh [FOLDER]        (default: a new temporary folder)
#   scripts/verdict-real.sh --judge FOLDER  (judges a set made before again)
# This is the set the verdict's rules are tuned on; scripts/verdict-holdout.sh
# makes one they never saw. Deterministic: the same packages give the same
# files. Before a recording is trusted as lossless its spectrum is checked
# (python3-numpy, independently of the program): only pieces whose content
# verifiably reaches 19.5-21 kHz with no steep fall below are labelled
# full-band (L) and transcoded; the others are l. T: tones and sweeps.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/verdict/sets.sh
. scripts/verdict/transcode.sh
make_set() {
music=$(apt-cache search --names-only '^wesnoth-[0-9.]+-music$' | sort | tail -1 | cut -d' ' -f1)
need=(hydrogen-drumkits sonic-pi-samples lmms-common fluid-soundfont-gm fluidsynth openttd-openmsx
      extremetuxracer-data "$music" "${TC_PACKAGES[@]}")
sets_install "${need[@]}"

# Every k-th line of a sorted list: a fixed, spread-out choice.
# ffmpeg reads standard input unless told not to, which would eat the lists read below.
ff() { ffmpeg -nostdin -v error -y "$@"; }
every() { sort | awk -v k="$1" 'NR % k == 1'; }

# 1. Lossless recordings as shipped, and longer pieces made from them.
while IFS= read -r f; do
  cp "$f" "$w/sonicpi-$(basename "$f")"
done < <(find /usr/share/sonic-pi/samples -name '*.flac' | every 2)
while IFS= read -r f; do
  name=$(basename "$(dirname "$f")")-$(basename "${f%.*}"); name=${name// /_}
  sox -R "$f" "$w/hydrogen-$name.flac"
done < <(find /usr/share/hydrogen/data/drumkits -type f \( -name '*.wav' -o -name '*.flac' -o -name '*.aiff' \) | every 9)
while IFS= read -r f; do
  sox -R "$f" "$w/lmms-$(basename "${f%.*}").flac"
done < <(find /usr/share/lmms/samples -type f \( -name '*.wav' -o -name '*.flac' \) | every 2)
# A drum loop from each kit: its first 40 samples one after another, at the kit's own rate.
for kit in /usr/share/hydrogen/data/drumkits/*/; do
  name=$(basename "$kit"); name=${name// /_}
  mapfile -t hits < <(find "$kit" -type f \( -name '*.wav' -o -name '*.flac' \) | sort | head -40)
  [ ${#hits[@]} -ge 8 ] || continue
  rate=$(soxi -r "${hits[0]}")
  parts=()
  for h in "${hits[@]}"; do
    parts+=("$w/part-${#parts[@]}.wav")
    sox -R "$h" -r "$rate" -c 2 -b 16 "${parts[-1]}" trim 0 0.6 pad 0 0.05 2>/dev/null || unset 'parts[-1]'
  done
  sox -R "${parts[@]}" "$w/kitloop-$name.flac"
  rm -f "$w"/part-*.wav
done
# Soundfont renders of MIDI music: 40 s of each, at 44.1 kHz.
while IFS= read -r mid; do
  name=$(basename "${mid%.*}")
  fluidsynth -q -ni -o synth.cpu-cores=1 -r 44100 -F "$w/render.wav" /usr/share/sounds/sf2/FluidR3_GM.sf2 "$mid" >/dev/null 2>&1
  sox -R "$w/render.wav" -b 16 "$w/render-$name.flac" trim 0 40
  rm -f "$w/render.wav"
done < <(find /usr/share/games/openttd/baseset/openmsx -name '*.mid' | every 3)

# The label of each: full-band (L) only when its own spectrum shows it.
/usr/bin/python3 "$TC_DIR/fullband.py" "$w"/*.flac > "$w/labels"
# The circAfrique kit's own samples are MP3 decodes: the bell sample, as it is,
# shows an MP3 frame grid in both its excerpts, and all 27 samples are cut at
# 15.5 kHz. (A sample tiled on a multiple of the frame period proves nothing: a
# plucked tone tiled so shows a grid too.) What is made of them went through a
# lossy encoder (Y), however it is stored.
sed -i -E 's#^l( .*/(hydrogen|kitloop)-circAfrique_[^/]*)$#Y\1#' "$w/labels"
tc_place_labelled "$w/labels" "$out"

# 2. Transcodes of the verified full-band pieces of 8 s or more.
tc_transcode_full "$w/labels" "$out" "$w" 8

# 3. Game music and samples shipped as Vorbis: the files themselves and decoded.
# The decoded ones are labelled by their own top band: Vorbis keeps the full band at high qualities.
while IFS= read -r f; do
  stem=$(basename "$(dirname "$f")")-$(basename "${f%.*}")
  cp "$f" "$out/F-$stem.ogg"
  ff -i "$f" -t 60 -sample_fmt s16 "$w/decoded.flac"
  label=Y; [ "$(/usr/bin/python3 "$TC_DIR/fullband.py" "$w/decoded.flac" | cut -d' ' -f1)" = L ] && label=Z-vorbis
  mv "$w/decoded.flac" "$out/$label-$stem-decoded.flac"
done < <( { find /usr/share/games/wesnoth -path '*music*' -name '*.ogg' | every 5
            find /usr/share/games/etr -name '*.ogg' | every 3
            find /usr/share/lmms/samples -name '*.ogg' | every 12; } )

# 4. Tones and sweeps: never lossy, whatever their top.
sox -R -r 44100 -n -b 16 "$out/T-chirp-1.5s.flac" synth 1.5 sine 100-20000 vol 0.5
sox -R -r 44100 -n -b 16 "$out/T-sweep-10s.flac" synth 10 sine 20-20000 vol 0.5
sox -R -r 44100 -n -b 24 "$out/T-sweep-24bit-10s.flac" synth 10 sine 20-20000 vol 0.5
sox -R -r 48000 -n -b 16 "$out/T-sweep-back-8s.flac" synth 8 sine 18000-200 vol 0.5
sox -R -r 44100 -n -b 16 "$out/T-tone-5s.flac" synth 5 sine 1000 vol 0.5
}
# 5. The set made (unless --judge), its verdicts and the confusion matrix.
sets_main "$@"

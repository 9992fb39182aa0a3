#!/usr/bin/env bash
# A labelled set kept aside: recordings and renders the verdict's rules were
# never tuned on (MIDI music and accompaniment grooves rendered with the
# MuseScore General soundfont and real drum kits, pipe-organ samples, speech
# at 48 and 8 kHz, lossless pieces at 22.05 and 32 kHz), through the same
# encoders and decoders as scripts/verdict-real.sh, and its confusion matrix:
#   scripts/verdict-holdout.sh [FOLDER]        (default: a new temporary folder)
#   scripts/verdict-holdout.sh --judge FOLDER  (judges a set made before again)
# Deterministic: the same packages give the same files. Labels as in
# scripts/verdict/report.py.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/verdict/sets.sh
. scripts/verdict/transcode.sh
make_set() {
need=(musescore-general-soundfont-lossless avldrums.lv2-soundfont grandorgue-demo planetblupi-music-midi mma
      asterisk-core-sounds-en-wav alsa-utils fluidsynth unzip "${TC_PACKAGES[@]}")
sets_install "${need[@]}"
sf=/usr/share/sounds/sf2
render() {  # render MIDI RATE DRUMS OUT: 30 s from 5 s in, normalised to -1 dBFS
  fluidsynth -q -ni -g 0.6 -o synth.cpu-cores=1 -r "$2" -F "$w/render.wav" "$sf/MuseScore_General_Full.sf2" "$3" "$1" \
    >/dev/null 2>&1
  sox -R "$w/render.wav" -b 16 "$4" trim 5 30 gain -n -1
  rm -f "$w/render.wav"
}

# 1. Music: the game's MIDI tunes, and accompaniment grooves of several styles.
i=0
for mid in /usr/share/planetblupi/music/*.mid; do
  i=$((i + 1)); rate=44100; [ $((i % 3)) -eq 0 ] && rate=48000
  drums=$sf/Black_Pearl_4_LV2.sf2; [ $((i % 2)) -eq 0 ] && drums=$sf/Red_Zeppelin_4_LV2.sf2
  render "$mid" $rate "$drums" "$w/blupi-$(basename "${mid%.mid}").flac"
done
chords=(Cmaj7 Am7 Dm7 G7 Em7 A7 Dm7 G7 Cmaj7 C7 Fmaj7 Fm6 Em7 A7 Dm7 G7)
for groove in BossaNova BigBand Bluegrass Ballad 50sRock JazzGuitar Folk CountrySwing Boggiewoggie Bolero \
              Rhumba Waltz; do
  i=$((i + 1))
  { echo "Tempo 112"; echo "Groove $groove"; n=0
    for r in 1 2; do for c in "${chords[@]}"; do n=$((n + 1)); echo "$n $c"; done; done; } > "$w/song.mma"
  mma -f "$w/song.mid" "$w/song.mma" >/dev/null 2>&1 || continue
  drums=$sf/Red_Zeppelin_4_LV2.sf2; [ $((i % 2)) -eq 0 ] && drums=$sf/Black_Pearl_4_LV2.sf2
  render "$w/song.mid" 44100 "$drums" "$w/mma-$groove.flac"
done
# 2. A pipe organ: chords of its samples, one after another.
unzip -qo /usr/share/GrandOrgue/packages/*.orgue -d "$w/organ"
for stop in "$w"/organ/*/; do
  mapfile -t notes < <(find "$stop" -name '*.wav' | sort)
  [ ${#notes[@]} -ge 6 ] || continue
  parts=()
  for ((n = 0; n + 2 < ${#notes[@]}; n += 2)); do
    parts+=("$w/chord-$n.wav")
    sox -R -m "${notes[$n]}" "${notes[$((n + 1))]}" "${notes[$((n + 2))]}" -c 2 -b 16 "${parts[-1]}" trim 0 2.5 2>/dev/null ||
      unset 'parts[-1]'
  done
  [ ${#parts[@]} -ge 3 ] && sox -R "${parts[@]}" "$w/organ-$(basename "$stop").flac" gain -n -1
  rm -f "$w"/chord-*.wav
done
# 3. Speech: the sound check's voice (48 kHz), and telephone prompts (8 kHz).
sox -R /usr/share/sounds/alsa/{Front,Rear,Side}_*.wav /usr/share/sounds/alsa/{Front,Rear,Side}_*.wav -c 2 "$w/speech-alsa.flac"
for voice in /usr/share/asterisk/sounds/en_US_f_Allison; do
  mapfile -t prompts < <(find "$voice" -maxdepth 1 -name '*.wav' | sort | awk 'NR % 40 == 1')
  sox -R "${prompts[@]}" "$w/speech-8k-prompts.flac"
done
# 4. Lossless at low rates, from the first two music pieces.
mapfile -t first < <(ls "$w"/blupi-*.flac | head -2)
sox -R "${first[0]}" -r 22050 "$w/lowrate-22k.flac"
sox -R "${first[1]}" -r 32000 "$w/lowrate-32k.flac"

/usr/bin/python3 "$TC_DIR/fullband.py" "$w"/*.flac > "$w/labels"
tc_place_labelled "$w/labels" "$out"

# 5. Transcodes of the verified full-band pieces of 8 s or more.
tc_transcode_full "$w/labels" "$out" "$w" 8
}
sets_main "$@"

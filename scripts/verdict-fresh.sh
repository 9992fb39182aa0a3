#!/usr/bin/env bash
# A fourth labelled set, made after the rules it judges: the game's MIDI tunes
# that no other set holds, rendered with another soundfont (FluidR3 GM) at 44.1
# and 48 kHz, through the same encoders and decoders as scripts/verdict-real.sh
# (16 and 24 bits, with and without the decoders' dither), and its confusion matrix:
#   scripts/verdict-fresh.sh [FOLDER]        (default: a new temporary folder)
#   scripts/verdict-fresh.sh --judge FOLDER  (judges a set made before again)
# Deterministic: the same packages give the same files. Labels as in
# scripts/verdict/report.py.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/verdict/sets.sh
. scripts/verdict/transcode.sh
make_set() {
need=(fluid-soundfont-gm openttd-openmsx fluidsynth "${TC_PACKAGES[@]}")
sets_install "${need[@]}"
local i=0 tune rate
for tune in 5432gone_redfarn coconut_run2 linns_basket midnight_snow_run mosey_along_redfarn slow_neasy_redfarn \
            the_fast_route train_filled_with_cash ttsong_iii_imuh3 tttheme2 wood_whistles; do
  i=$((i + 1)); rate=44100; [ $((i % 3)) -eq 0 ] && rate=48000
  fluidsynth -q -ni -g 0.6 -o synth.cpu-cores=1 -r $rate -F "$w/render.wav" /usr/share/sounds/sf2/FluidR3_GM.sf2 \
    "/usr/share/games/openttd/baseset/openmsx/$tune.mid" >/dev/null 2>&1
  sox -R "$w/render.wav" -b 16 "$w/fluid-${tune%_redfarn}.flac" trim 5 30 gain -n -1
  rm -f "$w/render.wav"
done
/usr/bin/python3 "$TC_DIR/fullband.py" "$w"/*.flac > "$w/labels"
tc_place_labelled "$w/labels" "$out"
# Transcodes of the verified full-band pieces.
tc_transcode_full "$w/labels" "$out" "$w" 0
}
sets_main "$@"

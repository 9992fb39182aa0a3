#!/usr/bin/env bash
# A third labelled set, made after the rules were chosen and judged once: game
# tunes that neither other set holds, rendered with the MuseScore General
# soundfont, through encoders at other settings and decoded other ways (FFmpeg
# with its triangular dither, lame, mpg123 at 32 bits, oggdec, opusdec with
# its default dither, mpcdec), stored at 16 and 24 bits, and its confusion matrix:
#   scripts/verdict-check.sh [FOLDER]        (default: a new temporary folder)
#   scripts/verdict-check.sh --judge FOLDER  (judges a set made before again)
# Labels as in scripts/verdict/report.py.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/verdict/sets.sh
make_set() {
need=(musescore-general-soundfont-lossless openttd-openmsx fluidsynth python3-numpy lame mpg123 twolame vorbis-tools
      opus-tools musepack-tools flac sox ffmpeg)
sets_install "${need[@]}"
ff=(ffmpeg -v error -y -nostdin)
for tune in be_sharp_bw_redfarn boogi_marabi_redfarn careless_perc_redfarn chemistry_lab city_blues_redfarn \
            harp_harmony keep_on_rolling mighty_giant_run moo_redfarn relax_song run_for_your_life ultimate_run; do
  n=${tune%_redfarn}; s=$w/src.wav
  fluidsynth -q -ni -g 0.6 -o synth.cpu-cores=1 -r 44100 -F "$w/render.wav" \
    /usr/share/sounds/sf2/MuseScore_General_Full.sf2 "/usr/share/games/openttd/baseset/openmsx/$tune.mid" >/dev/null 2>&1
  sox -R "$w/render.wav" -b 16 "$s" trim 5 40
  cp "$s" "$out/l-$n.wav"
  sox -R "$s" -b 24 "$out/l-$n-24bit.wav"
  lame --quiet -V 0 "$s" "$w/v0.mp3"
  "${ff[@]}" -i "$w/v0.mp3" -af aresample=osf=s16:dither_method=triangular -c:a flac "$out/Z-mp3-$n-V0-ffmpeg-dither.flac"
  lame --quiet -b 160 "$s" "$w/b160.mp3"
  lame --quiet --decode "$w/b160.mp3" "$out/Y-$n-mp3b160-lamedec.wav"
  lame --quiet -V 4 "$s" "$w/v4.mp3"
  mpg123 -q -e s32 -w "$w/v4.wav" "$w/v4.mp3"
  sox -R "$w/v4.wav" -b 24 "$out/Y-$n-mp3V4-mpg123-24bit.flac"
  "${ff[@]}" -i "$s" -c:a aac -b:a 320k "$w/a320.m4a"
  "${ff[@]}" -i "$w/a320.m4a" -c:a flac -sample_fmt s16 "$out/Z-aac-$n-320k-ffmpeg.flac"
  "${ff[@]}" -i "$s" -c:a aac -b:a 96k "$w/a96.m4a"
  "${ff[@]}" -i "$w/a96.m4a" -c:a pcm_s24le "$out/Y-$n-aac96-ffmpeg-24bit.wav"
  oggenc -Q -q 6 -o "$w/q6.ogg" "$s"
  oggdec -Q -o "$out/Z-vorbis-$n-q6-oggdec.wav" "$w/q6.ogg"
  oggenc -Q -q 1 -o "$w/q1.ogg" "$s"
  "${ff[@]}" -i "$w/q1.ogg" -c:a flac -sample_fmt s16 "$out/Y-$n-vorbisq1-ffmpeg.flac"
  opusenc --quiet --bitrate 96 "$s" "$w/o96.opus"
  "${ff[@]}" -i "$w/o96.opus" -ar 44100 -c:a flac -sample_fmt s16 "$out/Z-opus-$n-96k-ffmpeg.flac"
  opusenc --quiet --bitrate 160 "$s" "$w/o160.opus"
  opusdec --quiet "$w/o160.opus" "$w/o160.wav"
  sox -R "$w/o160.wav" -b 24 "$out/Z-opus-$n-160k-opusdec-24bit.flac"
  mpcenc --silent --standard "$s" "$w/s.mpc" 2>/dev/null
  mpcdec "$w/s.mpc" "$out/Y-$n-mpcstd-mpcdec.wav" >/dev/null 2>&1
  twolame --quiet -b 256 "$s" "$w/s.mp2"
  "${ff[@]}" -i "$w/s.mp2" -c:a flac -sample_fmt s16 "$out/Y-$n-mp2b256-ffmpeg.flac"
  "${ff[@]}" -i "$s" -c:a eac3 -b:a 192k "$w/x.eac3"
  "${ff[@]}" -i "$w/x.eac3" -c:a pcm_s24le "$out/Z-eac3-$n-192k-ffmpeg-24bit.wav"
  rm -f "$w"/*
done
}
sets_main "$@"

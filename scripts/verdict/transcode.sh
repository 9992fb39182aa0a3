# Transcodes of one verified full-band piece through the lossy encoders people
# use, decoded the ways people decode (16 or 24 bits, with or without the
# decoder's dither, stored padded to 24 bits), with hi-res fakes. Sourced by
# the labelled-set scripts; each variant is chosen by the piece's index, so the
# set is deterministic. Needs the packages of TC_PACKAGES.
#   transcode_piece SRC.wav STEM OUTDIR INDEX WORKDIR
#   tc_place_labelled LABELS OUTDIR        (fullband.py's lines: each file moved in under its label)
#   tc_transcode_full LABELS OUTDIR WORKDIR MIN_SECONDS   (every verified full-band piece that long)
# File names: Y-... lossy with a lowpass, Z-<codec>-... lossy that keeps the
# full band (decided from the decoded file's own top band against the source's),
# F-... the lossy file itself, U-... the lossless piece upsampled.

TC_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# The Debian packages the transcodes need.
TC_PACKAGES=(python3-numpy lame mpg123 twolame vorbis-tools opus-tools faad musepack-tools wavpack flac sox ffmpeg)

tc_ff() { ffmpeg -nostdin -v error -y "$@"; }

# Stores decoded PCM ($1, a WAV) as the given container and width: flac16 flac24 wav16 wav24 wv alac tta.
tc_store() {
  local wav=$1 how=$2 out=$3
  case "$how" in
    flac16) sox -R -D "$wav" -b 16 "$out.flac" ;;
    flac24) sox -R -D "$wav" -b 24 "$out.flac" ;;
    wav16) sox -R -D "$wav" -b 16 "$out.wav" ;;
    wav24) sox -R -D "$wav" -b 24 "$out.wav" ;;
    wv) tc_ff -i "$wav" -c:a wavpack "$out.wv" ;;
    alac) tc_ff -i "$wav" -c:a alac "$out.m4a" ;;
    tta) tc_ff -i "$wav" -c:a tta "$out.tta" ;;
  esac
}

# Labels a decoded variant by its own top band (Z-<family> when it keeps the full band, else Y) and stores it.
tc_keep() {
  local src=$1 dec=$2 family=$3 name=$4 out=$5 how=$6
  local label=Y
  [ "$(/usr/bin/python3 "$TC_DIR/fullband.py" --keeps "$src" "$dec")" = full ] && label=Z-$family
  tc_store "$dec" "$how" "$out/$label-$name"
}

transcode_piece() {
  local src=$1 stem=$2 out=$3 i=$4 w=$5
  local stores=(flac16 flac24 wav24 flac24 wav16 flac16)
  local store=${stores[$((i % ${#stores[@]}))]}
  local d=$w/dec.wav
  # MP3: LAME at CBR and VBR, decoded by lame, mpg123 or FFmpeg (16 or 24 bits).
  local k=0
  for q in "-b 128" "-b 192" "-b 320" "-V 0" "-V 2" "-V 5"; do
    tag=$(tr -d ' -' <<<"$q"); k=$((k + 1))
    lame --quiet $q "$src" "$w/t.mp3"
    case $(((i + k) % 4)) in
      0) lame --quiet --decode "$w/t.mp3" "$d" ;;
      1) mpg123 -q -w "$d" "$w/t.mp3" ;;
      2) tc_ff -i "$w/t.mp3" -c:a pcm_s16le "$d" ;;
      3) tc_ff -i "$w/t.mp3" -c:a pcm_s24le "$d" ;;
    esac
    tc_keep "$src" "$d" mp3 "$stem-mp3$tag" "$out" "${stores[$(((i + k) % ${#stores[@]}))]}"
  done
  # AAC (FFmpeg's encoder), decoded by faad (16 or 24 bits) or FFmpeg.
  for b in 128 192 256 320; do
    tc_ff -i "$src" -c:a aac -b:a ${b}k "$w/t.m4a"; k=$((k + 1))
    case $(((i + k) % 3)) in
      0) faad -q -o "$d" "$w/t.m4a" ;;
      1) faad -q -b 2 -o "$d" "$w/t.m4a" ;;
      2) tc_ff -i "$w/t.m4a" -c:a pcm_s24le "$d" ;;
    esac
    tc_keep "$src" "$d" aac "$stem-aac$b" "$out" "${stores[$(((i + k) % ${#stores[@]}))]}"
  done
  # Vorbis (oggenc), decoded by oggdec (16 bits), FFmpeg (24 bits) or sox (16 bits, dithered as sox does).
  for q in 3 6 8 10; do
    oggenc -Q -q $q "$src" -o "$w/t.ogg"; k=$((k + 1))
    case $(((i + k) % 3)) in
      0) oggdec -Q -o "$d" "$w/t.ogg" ;;
      1) tc_ff -i "$w/t.ogg" -c:a pcm_s24le "$d" ;;
      2) sox "$w/t.ogg" -b 16 "$d" ;;
    esac
    tc_keep "$src" "$d" vorbis "$stem-vorbisq$q" "$out" "${stores[$(((i + k) % ${#stores[@]}))]}"
  done
  # Opus (opusenc), decoded by opusdec with its default dither, without it, or as float made 24-bit.
  for b in 64 128 192; do
    opusenc --quiet --bitrate $b "$src" "$w/t.opus"; k=$((k + 1))
    case $(((i + k) % 3)) in
      0) opusdec --quiet --rate 44100 "$w/t.opus" "$d" ;;
      1) opusdec --quiet --no-dither --rate 44100 "$w/t.opus" "$d" ;;
      2) opusdec --quiet --float --rate 44100 "$w/t.opus" "$w/f.wav" && sox -R -D "$w/f.wav" -b 24 "$d" ;;
    esac
    tc_keep "$src" "$d" opus "$stem-opus$b" "$out" "${stores[$(((i + k) % ${#stores[@]}))]}"
  done
  # MP2 (twolame), Musepack, WavPack's hybrid lossy mode, AC-3 and E-AC-3, and shine.
  twolame --quiet -b 256 "$src" "$w/t.mp2" && tc_ff -i "$w/t.mp2" -c:a pcm_s24le "$d" &&
    tc_keep "$src" "$d" mp2 "$stem-mp2b256" "$out" "$store"
  mpcenc --silent --overwrite --standard "$src" "$w/t.mpc" 2>/dev/null && mpcdec "$w/t.mpc" "$d" 2>/dev/null &&
    tc_keep "$src" "$d" mpc "$stem-mpcstd" "$out" "$store"
  mpcenc --silent --overwrite --insane "$src" "$w/t.mpc" 2>/dev/null && mpcdec "$w/t.mpc" "$d" 2>/dev/null &&
    tc_keep "$src" "$d" mpc "$stem-mpcinsane" "$out" "$store"
  wavpack -q -y -b256 "$src" -o "$w/t.wv" && wvunpack -q -y "$w/t.wv" -o "$d" &&
    tc_keep "$src" "$d" wavpack "$stem-wvhybrid256" "$out" "$store"
  tc_ff -i "$src" -c:a ac3 -b:a 448k "$w/t.ac3" && tc_ff -i "$w/t.ac3" -c:a pcm_s24le "$d" &&
    tc_keep "$src" "$d" ac3 "$stem-ac3b448" "$out" "$store"
  tc_ff -i "$src" -c:a eac3 -b:a 256k "$w/t.eac3" && tc_ff -i "$w/t.eac3" -c:a pcm_s16le "$d" &&
    tc_keep "$src" "$d" eac3 "$stem-eac3b256" "$out" "$store"
  tc_ff -i "$src" -c:a libshine -b:a 320k "$w/t.mp3" && tc_ff -i "$w/t.mp3" -c:a pcm_s16le "$d" &&
    tc_keep "$src" "$d" mp3 "$stem-shineb320" "$out" "$store"
  # The same decoded PCM in every lossless container, for one piece in four.
  if [ $((i % 4)) -eq 0 ]; then
    lame --quiet -V 0 "$src" "$w/t.mp3" && lame --quiet --decode "$w/t.mp3" "$d"
    for how in flac16 wav16 wv alac tta; do tc_keep "$src" "$d" mp3 "$stem-mp3V0-same-$how" "$out" "$how"; done
  fi
  # Hi-res fakes and genuine upsampling, with sox and with FFmpeg's default resampler.
  if [ $((i % 3)) -eq 1 ]; then
    lame --quiet -V 2 "$src" "$w/t.mp3" && lame --quiet --decode "$w/t.mp3" "$d"
    sox -R "$d" -r 96000 -b 24 "$out/Y-$stem-mp3V2-96k-sox.flac"
    tc_ff -i "$w/t.mp3" -ar 96000 -c:a pcm_s24le "$w/h.wav" && tc_store "$w/h.wav" flac24 "$out/Y-$stem-mp3V2-96k-ffmpeg"
    sox -R "$src" -r 96000 -b 24 "$out/U-$stem-96k-sox.flac"
    tc_ff -i "$src" -ar 96000 -c:a pcm_s24le "$w/h.wav" && tc_store "$w/h.wav" flac24 "$out/U-$stem-96k-ffmpeg"
    tc_ff -i "$src" -ar 88200 -c:a pcm_s16le "$w/h.wav" && tc_store "$w/h.wav" flac16 "$out/U-$stem-88k-ffmpeg"
    # The lossy files themselves.
    lame --quiet -V 2 "$src" "$out/F-$stem.mp3"
    opusenc --quiet --bitrate 160 "$src" "$out/F-$stem-160.opus"
    tc_ff -i "$src" -c:a aac -b:a 160k "$out/F-$stem-160.m4a"
    oggenc -Q -q 4 "$src" -o "$out/F-$stem-q4.ogg"
    wavpack -q -y -b256 "$src" -o "$out/F-$stem-hybrid.wv"
  fi
  rm -f "$w"/t.* "$d" "$w/f.wav" "$w/h.wav"
}

tc_place_labelled() {
  local label seconds path
  while read -r label seconds path; do mv "$path" "$2/$label-$(basename "$path")"; done < "$1"
}

tc_transcode_full() {
  local labels=$1 out=$2 w=$3 min=$4 i=0 base full
  mapfile -t full < <(awk -v min="$min" '$1 == "L" && $2 >= min { print $3 }' "$labels" | xargs -n1 basename | sort)
  for base in "${full[@]}"; do
    i=$((i + 1))
    sox -R "$out/L-$base" "$w/src.wav"
    transcode_piece "$w/src.wav" "${base%.flac}" "$out" "$i" "$w"
  done
}

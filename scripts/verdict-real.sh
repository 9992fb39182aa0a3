#!/usr/bin/env bash
# Makes a labelled set of real recordings from Debian's packages (drum-kit
# and sample-pack recordings, soundfont renders, game music shipped as Vorbis)
# and their transcodes, then prints how `sonavue-cli --verdict` judges it as a
# confusion matrix:
#   scripts/verdict-real.sh [FOLDER]        (default: a new temporary folder)
#   scripts/verdict-real.sh --judge FOLDER  (judges a set made before again)
# Deterministic: the same packages give the same files. Before a recording is
# trusted as lossless its spectrum is checked (python3-numpy, independently of
# the program): only pieces whose content verifiably reaches 19.5-21 kHz with
# no steep fall below are labelled full-band and transcoded. The first letter of
# each file name is its label:
#   L  lossless, verified full-band          right: lossless (inconclusive when under 3 s)
#   l  lossless, not verifiably full-band    right: lossless or inconclusive
#   T  lossless, one tone or sweep           right: lossless or inconclusive
#   Y  decoded from a lossy encoder          right: lossy (upsampled too for 96 kHz ones)
#   Z  decoded from an encoder that keeps the full band (lame -V0, AAC 256k, Vorbis q8)
#                                            right: lossy or lossless
#   F  the lossy file itself                 right: lossy, with the file's codec in the source
#   U  a lossless 44.1 kHz piece resampled to 96 kHz   right: upsampled
set -euo pipefail
cd "$(dirname "$0")/.."
judgeOnly=0
[ "${1:-}" = --judge ] && { judgeOnly=1; shift; }
out=${1:-$(mktemp -d)}
cli=${SONAVUE_CLI:-$PWD/build/bin/sonavue-cli}
mkdir -p "$out/work"
w=$out/work

make_set() {
music=$(apt-cache search --names-only '^wesnoth-[0-9.]+-music$' | sort | tail -1 | cut -d' ' -f1)
need=(hydrogen-drumkits sonic-pi-samples lmms-common fluid-soundfont-gm fluidsynth openttd-openmsx
      extremetuxracer-data "$music" python3-numpy lame flac sox ffmpeg)
missing=()
for p in "${need[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=(); [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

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
cat > "$w/fullband.py" <<'EOF'
import subprocess, sys
import numpy as np
for path in sys.argv[1:]:
    info = subprocess.run(["soxi", "-r", path], capture_output=True, text=True).stdout.split()
    rate = int(info[0]); seconds = float(subprocess.run(["soxi", "-D", path], capture_output=True, text=True).stdout)
    raw = subprocess.run(["sox", path, "-t", "f64", "-c", "1", "-"], capture_output=True).stdout
    x = np.frombuffer(raw, dtype=np.float64)
    n = 4096
    label = "l"
    if len(x) > n and rate in (44100, 48000):
        hops = range(0, len(x) - n, max(1, (len(x) - n) // 64))
        p = sum(np.abs(np.fft.rfft(x[h:h + n] * np.hanning(n))) ** 2 for h in hops) / len(hops)
        db = 10 * np.log10(p * 3 / n / (n / 4) ** 2 * 8 + 1e-30)
        f = np.arange(len(db)) * rate / n
        band = lambda a, b: db[(f >= a) & (f < b)].mean()
        top, below = band(19500, 21000), band(17000, 18500)
        steps = [band(a, a + 500) - band(a + 500, a + 1000) for a in range(2000, 20000, 250)]
        if top > -115 and below - top < 15 and max(steps) < 15:
            label = "L"
    print(label, "%.2f" % seconds, path)
EOF
/usr/bin/python3 "$w/fullband.py" "$w"/*.flac > "$w/labels"
while read -r label seconds path; do mv "$path" "$out/$label-$(basename "$path")"; done < "$w/labels"

# 2. Transcodes of the verified full-band pieces of 8 s or more.
mapfile -t full < <(awk '$1 == "L" && $2 >= 8 { print $3 }' "$w/labels" | xargs -n1 basename | sort)
i=0
for base in "${full[@]}"; do
  src=$out/L-$base; stem=${base%.flac}; i=$((i + 1))
  sox -R "$src" "$w/src.wav"
  # Decoded output alternates between 16 and 24 bits, as people's decoders differ.
  fmt=s16; [ $((i % 2)) -eq 0 ] && fmt=s32
  for lame in "-b 128" "-b 192" "-b 320" "-V2" "-V5"; do
    tag=$(tr -d ' -' <<<"$lame")
    lame --quiet $lame "$w/src.wav" "$w/t.mp3"
    ff -i "$w/t.mp3" -sample_fmt $fmt "$out/Y-$stem-mp3$tag.flac"
  done
  lame --quiet -V0 "$w/src.wav" "$w/t.mp3" && ff -i "$w/t.mp3" "$out/Z-$stem-mp3V0.flac"
  ff -i "$w/src.wav" -c:a aac -b:a 128k "$w/t.m4a" && ff -i "$w/t.m4a" -sample_fmt s16 "$out/Y-$stem-aac128.flac"
  ff -i "$w/src.wav" -c:a aac -b:a 256k "$w/t.m4a" && ff -i "$w/t.m4a" "$out/Z-$stem-aac256.flac"
  ff -i "$w/src.wav" -c:a libvorbis -q:a 3 "$w/t.ogg" && ff -i "$w/t.ogg" "$out/Y-$stem-vorbisq3.wav"
  ff -i "$w/src.wav" -c:a libvorbis -q:a 8 "$w/t.ogg" && ff -i "$w/t.ogg" "$out/Z-$stem-vorbisq8.flac"
  ff -i "$w/src.wav" -c:a libopus -b:a 64k "$w/t.opus" && ff -i "$w/t.opus" -ar 44100 -sample_fmt s16 "$out/Y-$stem-opus64.flac"
  ff -i "$w/src.wav" -c:a libopus -b:a 160k "$w/t.opus" && ff -i "$w/t.opus" -ar 44100 "$out/Y-$stem-opus160.flac"
  # Some of the lossy files themselves, and hi-res copies.
  if [ $((i % 3)) -eq 1 ]; then
    lame --quiet -V2 "$w/src.wav" "$out/F-$stem.mp3"
    cp "$w/t.opus" "$out/F-$stem-160.opus"
    ff -i "$w/src.wav" -c:a aac -b:a 160k "$out/F-$stem-160.m4a"
    ff -i "$w/src.wav" -c:a libvorbis -q:a 4 "$out/F-$stem-q4.ogg"
    sox -R "$w/src.wav" -r 96000 -b 24 "$out/U-$stem-96k.flac"
    lame --quiet -V2 "$w/src.wav" "$w/t.mp3" && lame --quiet --decode "$w/t.mp3" "$w/t.wav" &&
      sox -R "$w/t.wav" -r 96000 -b 24 "$out/Y-$stem-mp3V2-96k.flac"
    lame --quiet -b 320 "$w/src.wav" "$w/t.mp3" && ff -i "$w/t.mp3" -ar 96000 "$out/Y-$stem-mp3b320-96k.flac"
    lame --quiet --lowpass 8 --resample 44.1 -b 128 "$w/src.wav" "$w/t.mp3" && ff -i "$w/t.mp3" "$out/Y-$stem-mp3lp8.flac"
    lame --quiet --resample 22.05 -b 64 "$w/src.wav" "$out/F-$stem-22k.mp3" && ff -i "$out/F-$stem-22k.mp3" "$out/Y-$stem-mp3-22k.flac"
  fi
done

# 3. Game music and samples shipped as Vorbis: the files themselves and decoded.
while IFS= read -r f; do
  stem=$(basename "$(dirname "$f")")-$(basename "${f%.*}")
  cp "$f" "$out/F-$stem.ogg"
  ff -i "$f" -t 60 -sample_fmt s16 "$out/Y-$stem-decoded.flac"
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
[ $judgeOnly -eq 1 ] || make_set
rm -rf "$w"

# 5. The verdicts and the confusion matrix.
"$cli" --verdict --format csv -j 2 "$out" > "$out/verdicts.csv.new" 2>/dev/null || true
mv "$out/verdicts.csv.new" "$out/verdicts.csv"
/usr/bin/python3 - "$out/verdicts.csv" <<'EOF'
import csv, os, sys
rows = list(csv.DictReader(open(sys.argv[1])))
truth_of = {"L": "lossless", "l": "lossless", "T": "lossless", "Y": "lossy", "Z": "lossy", "F": "lossy", "U": "upsampled"}
classes = ["lossless", "lossy", "upsampled", "inconclusive"]
matrix = {t: {c: 0 for c in classes + ["failed"]} for t in truth_of}
right = 0; wrong = []
for r in rows:
    name = os.path.basename(r["file"]); label = name[0]
    if label not in truth_of: continue
    got = r["verdict"] if r["ok"] == "yes" else "failed"
    matrix[label][got] += 1
    short = float(r["duration_s"] or 0) < 3 and got == "inconclusive"
    ok = short and label != "F" or {"L": got == "lossless",
          "l": got in ("lossless", "inconclusive"), "T": got in ("lossless", "inconclusive"),
          "Y": got == "lossy" or ("96k" in name and got == "upsampled"), "Z": got in ("lossy", "lossless"),
          "F": got == "lossy" and "the file itself" in r["source"], "U": got == "upsampled"}[label]
    right += ok
    if not ok: wrong.append("wrong: %s -> %s (%s Hz, %s)" % (name, got, r["cutoff_hz"], r["source"]))
print("\n".join(wrong))
print("%-14s %s" % ("label (truth)", " ".join("%12s" % c for c in classes + ["failed"])))
for t, counts in matrix.items():
    print("%-14s %s" % ("%s (%s)" % (t, truth_of[t]), " ".join("%12d" % counts[c] for c in classes + ["failed"])))
total = sum(sum(c.values()) for c in matrix.values())
called = sum(matrix[t]["lossy"] for t in "LlT")
print("%d of %d right (%.1f %%); lossless files called lossy: %d" % (right, total, 100.0 * right / total, called))
EOF

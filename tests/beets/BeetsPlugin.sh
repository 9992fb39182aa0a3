#!/usr/bin/env bash
# The beets plugin over a scratch library: three items imported as they are,
# judged with `beet sonavue`; `beet ls sonavue_verdict:lossy` must list exactly
# the two lossy ones.  BeetsPlugin.sh SONAVUE_CLI PLUGIN_FOLDER
set -euo pipefail
cli=$1
plugins=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work BEETSDIR=$work/beets XDG_CACHE_HOME=$work/cache XDG_CONFIG_HOME=$work/config
mkdir -p "$BEETSDIR" "$work/music"
cat >"$BEETSDIR/config.yaml" <<YAML
directory: $work/library
library: $work/library.db
pluginpath: [$plugins]
plugins: sonavue
sonavue: {command: $cli}
import: {copy: no, move: no, write: no, autotag: no, quiet: yes}
YAML

sox -R -n -r 44100 -b 16 -c 2 "$work/full.wav" synth 40 pinknoise vol 0.5
sox -R -n -r 44100 -b 16 -c 2 "$work/cut.wav" synth 40 pinknoise vol 0.5 sinc -16k
flac -s -f -o "$work/music/whole.flac" "$work/full.wav"
flac -s -f -o "$work/music/lowpassed.flac" "$work/cut.wav"
lame --quiet -b 128 "$work/full.wav" "$work/music/encoded.mp3"

beet import -s "$work/music" >/dev/null
beet sonavue
lossy=$(beet ls -f '$path' sonavue_verdict:lossy | xargs -n1 basename | sort | tr '\n' ' ')
lossless=$(beet ls -f '$path' sonavue_verdict:lossless | xargs -n1 basename | sort | tr '\n' ' ')
echo "lossy: $lossy; lossless: $lossless"
[ "$lossy" = "encoded.mp3 lowpassed.flac " ] && [ "$lossless" = "whole.flac " ]

#!/usr/bin/env bash
# Installs the build into a scratch folder and uses it as a user would: the
# programs find their private folder, the desktop files validate.
#   InstalledTree.sh BUILD_DIR PREFIX SAMPLE_WAV
set -euo pipefail
build=$1 prefix=$2 sample=$3
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
DESTDIR=$root cmake --install "$build" >/dev/null
installed=$root$prefix

desktop-file-validate "$installed"/share/applications/*.desktop
appstreamcli validate --no-net --pedantic "$installed"/share/metainfo/*.metainfo.xml >/dev/null
for size in 16 32 48 256; do test -s "$installed/share/icons/hicolor/${size}x$size/apps/org.example.sonavue.png"; done
test -s "$installed/share/icons/hicolor/scalable/apps/org.example.sonavue.svg"
man -l "$installed/share/man/man1/sonavue-cli.1" >/dev/null 2>&1 || true

# A WAV, and an MP3 and a FLAC through the installed plug-ins.
sox "$sample" "$root/sample.flac"
lame --quiet -V2 "$sample" "$root/sample.mp3"
report=$("$installed/bin/sonavue-cli" "$sample" "$root/sample.flac" "$root/sample.mp3")
grep -q "Compressor: libFLAC" <<<"$report"
grep -q "Compressor: LAME" <<<"$report"
test "$(grep -c '^Cutoff: ' <<<"$report")" -eq 3
echo "installed tree works: $(grep -c '^== ' <<<"$report") files analysed"

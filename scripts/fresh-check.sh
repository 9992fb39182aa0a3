#!/usr/bin/env bash
# Runs the README's two commands on a brand-new Debian system, then builds the
# .deb there and installs it on another brand-new one of the same release:
#   scripts/fresh-check.sh RELEASE [WORKDIR]     (RELEASE: bookworm or trixie; WORKDIR: /var/tmp/fresh-RELEASE)
# With STRESS=1 the test command is then run three times more beside two busy
# loops (scripts/stress-check.sh).
# Needs root and debootstrap; takes many minutes (it is not part of CI). What is
# checked is the committed state of this repository (a clone of HEAD, as CI
# gets it), with the shared corpus beside it when there is one. Each step prints
# its time and PASS or FAIL; the exit status is 0 when all passed.
set -uo pipefail
cd "$(dirname "$0")/.."
release=${1:?usage: scripts/fresh-check.sh RELEASE [WORKDIR]}
work=${2:-/var/tmp/fresh-$release}
repo=$PWD
corpus=${SONAVUE_CORPUS:-$repo/../shared/corpus}
[ "$(id -u)" -eq 0 ] || { echo "fresh-check: needs root (debootstrap, chroot, mounts)" >&2; exit 2; }
command -v debootstrap >/dev/null || apt-get install -y -qq debootstrap >/dev/null

# The mirror this machine's apt sources name.
mirror=$(grep -rhoE '(URIs:|deb) +https?://[^ ]*/debian/?' /etc/apt/sources.list /etc/apt/sources.list.d/ 2>/dev/null |
         grep -v security | head -1 | awk '{print $2}')
mirror=${mirror:-http://deb.debian.org/debian}

failed=0
step() {  # step NAME COMMAND...: runs it, prints its time and the outcome
  local name=$1 start end; shift
  start=$(date +%s)
  if "$@" > "$work/$name.log" 2>&1; then result=PASS; else result=FAIL; failed=1; fi
  end=$(date +%s)
  printf '%-28s %s  %4d s   (log: %s)\n' "$name" "$result" $((end - start)) "$work/$name.log"
}

mounted=()
unmount_all() {
  local m
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount -l "${mounted[$i]}" 2>/dev/null; done
  mounted=()
}
trap unmount_all EXIT

# A fresh minbase system in $1 with /proc, /sys, /dev and /dev/pts from this machine.
fresh_root() {
  local root=$1 m
  rm -rf "$root"
  debootstrap --variant=minbase "$release" "$root" "$mirror" || return 1
  for m in proc sys dev dev/pts; do mount --bind "/$m" "$root/$m" && mounted+=("$root/$m"); done
  cp /etc/resolv.conf "$root/etc/resolv.conf"
}

in_root() {  # in_root ROOT COMMAND: a login-like shell in the chroot, without a display
  local root=$1; shift
  chroot "$root" env -i HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 \
    bash -c "$*"
}

mkdir -p "$work"
echo "fresh-check: Debian $release from $mirror in $work"
build=$work/build-root
step debootstrap-build fresh_root "$build"
# The tree as a clone gives it, at /work/main, with the corpus at /work/shared/corpus.
step clone bash -c "mkdir -p '$build/work' && git clone -q '$repo' '$build/work/main'"
if [ -d "$corpus" ]; then
  mkdir -p "$build/work/shared/corpus" && mount --bind "$corpus" "$build/work/shared/corpus" && mounted+=("$build/work/shared/corpus")
fi
step run.sh in_root "$build" 'cd /work/main && scripts/run.sh'
grep -E '^(== |Sample Rate|Cutoff)' "$work/run.sh.log" | sed 's/^/  run.sh: /'
step test.sh in_root "$build" 'cd /work/main && scripts/test.sh'
sed -n '/^== summary ==/,$p' "$work/test.sh.log" | tail -n +2 | sed 's/^/  /'
if [ "${STRESS:-0}" = 1 ]; then
  step stress-check in_root "$build" 'cd /work/main && scripts/stress-check.sh 3 /tmp/stress'
  grep -vE '^stress-check:' "$work/stress-check.log" | sed 's/^/  /'
fi
step package.sh in_root "$build" 'cd /work/main && scripts/package.sh'
deb=$(ls "$build"/work/main/build-deb/sonavue_*.deb 2>/dev/null | head -1)
[ -n "$deb" ] && echo "  $(basename "$deb"): Depends: $(dpkg-deb -f "$deb" Depends)"
# Files to analyse, made with the build system's encoders.
step sample-files in_root "$build" 'cd /tmp && sox -R -r 44100 -c 2 -n -b 16 src.wav synth 5 pinknoise vol 0.5 &&
  lame --quiet -b 128 src.wav s.mp3 && flac -s -f -o s.flac src.wav && ffmpeg -v error -y -i src.wav -c:a wavpack s.wv'
unmount_all

install=$work/install-root
step debootstrap-install fresh_root "$install"
if [ -n "$deb" ]; then
  cp "$deb" "$install/tmp/" && cp "$build"/tmp/s.{mp3,flac,wv} "$install/tmp/"
  step apt-install-deb in_root "$install" "apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq /tmp/$(basename "$deb")"
  step installed-cli in_root "$install" 'for f in /tmp/s.mp3 /tmp/s.flac /tmp/s.wv; do sonavue-cli "$f" || exit 1; done'
  sed 's/^/  /' "$work/installed-cli.log" | grep -E '== |Codec|Encoder|Cutoff|Sample' | head -12
else
  echo "apt-install-deb              FAIL  (no .deb was built)"; failed=1
fi
unmount_all
exit $failed

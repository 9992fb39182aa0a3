# What the labelled-set scripts share, sourced by each: their arguments, the
# Debian packages a set is made from, and the set judged as a confusion matrix.

# The set made by the calling script's make_set in FOLDER (a new temporary folder
# unless named), with its scratch files in $w; with --judge, only judged again:
#   sets_main [--judge] [FOLDER]
# make_set reads $out (the set's folder), $w and $cli (SONAVUE_CLI, or the build's).
sets_main() {
  local judgeOnly=0
  [ "${1:-}" = --judge ] && { judgeOnly=1; shift; }
  out=${1:-$(mktemp -d)}
  cli=${SONAVUE_CLI:-$PWD/build/bin/sonavue-cli}
  w=$out/work
  mkdir -p "$w"
  [ $judgeOnly -eq 1 ] || make_set
  rm -rf "$w"
  sets_judge "$cli" "$out"
}

# Installs whichever of the named packages are missing.
sets_install() {
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -gt 0 ] || return 0
  local sudo=(); [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

# Judges FOLDER with CLI (`--verdict --format csv -j 2`, kept as FOLDER/verdicts.csv)
# and prints its confusion matrix (scripts/verdict/report.py).
sets_judge() {
  local cli=$1 out=$2
  "$cli" --verdict --format csv -j 2 "$out" > "$out/verdicts.csv.new" 2>/dev/null || true
  mv "$out/verdicts.csv.new" "$out/verdicts.csv"
  /usr/bin/python3 scripts/verdict/report.py "$out/verdicts.csv"
}

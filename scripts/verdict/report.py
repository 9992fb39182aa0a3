# The confusion matrix of a labelled set, by group, from `sonavue-cli --verdict --format csv`:
#   report.py VERDICTS.csv
# The group is the start of each file's name: L (lossless, verified full-band: right is lossless),
# l and T (lossless, not verifiably full-band, or a tone: lossless or inconclusive), Y (lossy with a
# lowpass: lossy), Z-<codec> (lossy that keeps the full band: lossy), F (the lossy file itself:
# lossy, naming its codec), U (upsampled lossless: upsampled). Under 3 s, where the verdict needs
# several segments to agree, inconclusive is right too (but for F); those files are counted apart.
import csv, os, re, sys
from collections import defaultdict

rows = list(csv.DictReader(open(sys.argv[1])))
classes = ["lossless", "lossy", "upsampled", "inconclusive", "failed"]
matrix = defaultdict(lambda: {c: 0 for c in classes})
right = defaultdict(int)
shorts = defaultdict(int)
wrong = []
same = defaultdict(set)
# The codec a frame grid names, against the one the file went through.
grid_codec = {"mp3": "MP3", "aac": "AAC", "vorbis": "Vorbis", "ac3": "AC-3", "eac3": "AC-3",
              "mp2": "MP2 or Musepack", "mpc": "MP2 or Musepack"}
grids_named = [0, 0]
for r in rows:
    name = os.path.basename(r["file"])
    group = re.match(r"(Z-[a-z0-9]+|[LlTYFU])-", name)
    if not group:
        continue
    g = group.group(1)
    got = r["verdict"] if r["ok"] == "yes" else "failed"
    short = float(r["duration_s"] or 0) < 3
    shorts[g] += short
    ok = (short and got == "inconclusive" and g != "F") or {"L": got == "lossless",
          "l": got in ("lossless", "inconclusive"), "T": got in ("lossless", "inconclusive"),
          "Y": got == "lossy", "F": got == "lossy" and "the file itself" in r["source"],
          "U": got == "upsampled"}.get(g, got == "lossy")
    matrix[g][got] += 1
    if g[2:] in grid_codec and got == "lossy" and "(frame grid" in r["source"]:
        grids_named[0] += r["source"].split(" (frame grid")[0] == grid_codec[g[2:]]
        grids_named[1] += 1
    right[g] += ok
    if not ok:
        wrong.append("wrong: %s -> %s (%s Hz, %s)" % (name, got, r["cutoff_hz"], r["source"]))
    m = re.match(r"(.*)-same-[a-z0-9]+\.", name)
    if m:
        same[m.group(1)].add(got)
print("\n".join(sorted(wrong)))
order = sorted(matrix, key=lambda g: ("LlTYZFU".index(g[0]), g))
print("%-14s %s %8s %8s" % ("group", " ".join("%12s" % c for c in classes), "right", "under3s"))
for g in order:
    n = sum(matrix[g].values())
    print("%-14s %s %7.1f%% %8d" % (g, " ".join("%12d" % matrix[g][c] for c in classes), 100.0 * right[g] / n, shorts[g]))
total = sum(sum(m.values()) for m in matrix.values())
good = sum(right.values())
lossless_called_lossy = sum(matrix[g]["lossy"] for g in "LlT" if g in matrix)
zmain = [g for g in matrix if g in ("Z-mp3", "Z-aac", "Z-vorbis")]
zall = [g for g in matrix if g.startswith("Z-")]
def share(groups):
    n = sum(sum(matrix[g].values()) for g in groups)
    return 100.0 * sum(right[g] for g in groups) / n if n else float("nan")
print("right overall: %d of %d (%.1f %%); lossless files called lossy: %d" % (good, total, 100.0 * good / total, lossless_called_lossy))
print("full-band lossy from MP3/AAC/Vorbis called lossy: %.1f %%; all full-band lossy: %.1f %%" % (share(zmain), share(zall)))
print("lossy with a lowpass called lossy: %.1f %%; upsampled: %.1f %%; verified full-band lossless called lossless: %.1f %%"
      % (share(["Y"]), share(["U"]), share(["L"])))
print("frame grids naming the codec the file went through: %d of %d" % tuple(grids_named))
split = [k for k, v in same.items() if len(v) > 1]
print("same PCM in every container, same verdict: %d of %d pieces%s" % (len(same) - len(split), len(same),
      "" if not split else " (differ: %s)" % ", ".join(split)))

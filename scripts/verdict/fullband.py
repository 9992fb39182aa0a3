# Labels recordings by their own spectrum, independently of the program:
#   fullband.py FILE...              prints "L|l SECONDS PATH" (L: content verifiably reaches 19.5-21 kHz, no steep fall)
#   fullband.py --keeps SOURCE DECODED   prints "full" when the decoded file keeps the source's top band, else "lowpass"
import subprocess, sys
import numpy as np

def samples(path):
    rate = int(subprocess.run(["soxi", "-r", path], capture_output=True, text=True).stdout.split()[0])
    raw = subprocess.run(["sox", path, "-t", "f64", "-c", "1", "-"], capture_output=True).stdout
    return rate, np.frombuffer(raw, dtype=np.float64)

def spectrum(rate, x, n=4096):
    hops = range(0, len(x) - n, max(1, (len(x) - n) // 64))
    p = sum(np.abs(np.fft.rfft(x[h:h + n] * np.hanning(n))) ** 2 for h in hops) / len(hops)
    db = 10 * np.log10(p * 3 / n / (n / 4) ** 2 * 8 + 1e-30)
    f = np.arange(len(db)) * rate / n
    return lambda a, b: db[(f >= a) & (f < b)].mean()

if sys.argv[1] == "--keeps":
    rs, xs = samples(sys.argv[2]); rd, xd = samples(sys.argv[3])
    bs, bd = spectrum(rs, xs), spectrum(rd, xd)
    # The decoded file keeps the full band when its top (19.5-20.5 kHz) is within 12 dB of the source's there.
    print("full" if bd(19500, 20500) > bs(19500, 20500) - 12 else "lowpass")
    sys.exit(0)
for path in sys.argv[1:]:
    rate, x = samples(path)
    seconds = len(x) / rate
    label = "l"
    if len(x) > 4096 and rate in (44100, 48000):
        band = spectrum(rate, x)
        top, below = band(19500, 21000), band(17000, 18500)
        steps = [band(a, a + 500) - band(a + 500, a + 1000) for a in range(2000, 20000, 250)]
        if top > -115 and below - top < 15 and max(steps) < 15:
            label = "L"
    print(label, "%.2f" % seconds, path)

# Whether a 16-bit stereo file was decoded from WavPack's hybrid (lossy) mode, measured by running
# WavPack's decoder backwards on it. A research tool for the verdict, not used by it:
#   wavpack_trace.py FILE [FIRST_BLOCK]
# prints, block by block, the share of residuals that are legal midpoints of WavPack's entropy
# coder, at the bitrate that makes most of them legal. A hybrid decode reaches 90-100 % once the
# trace has locked on; lossless audio stays near chance (1-12 %).
#
# The decoder is exact integer arithmetic: residuals pass through adaptive sign-sign filters
# (the default ones: terms 18, 18, 2, 17, 3, delta 2, on mid and side) to give the samples. Run
# backwards on the samples, the filters give the residuals back; their weights start unknown but
# lock onto the encoder's within a block, but for the innermost filter's, whose 256 possible
# stored starting values are searched at the second block. In hybrid mode each residual is the
# midpoint of the range the entropy coder bisected down to its error limit; the medians that set
# the ranges and the level that sets the limit follow from the residuals themselves. At every
# block start (a quarter second) the state is rounded as the encoder stores it.
# Not modelled: the zero-run mode of silent passages, other filter sets, mono files.
import math, subprocess, sys
import numpy as np

LOG2 = [round(math.log2(1 + i / 256) * 256) for i in range(256)]
EXP2 = [round((2 ** (i / 256) - 1) * 256) for i in range(256)]
FILTERS = [(3, 2), (17, 2), (2, 2), (18, 2), (18, 2)]  # in the order the decoder applies them
SLS, SLO = 8, 128


def exp2s(log):
    if log < 0:
        return -exp2s(-log)
    value = EXP2[log & 0xFF] | 0x100
    log >>= 8
    return value >> (9 - log) if log <= 9 else (value << ((log - 9) & 31)) & 0xFFFFFFFF


def log2(v):
    v += v >> 9
    bits = v.bit_length()
    return (bits << 8) + LOG2[((v << (9 - bits)) if bits < 9 else (v >> (bits - 9))) & 0xFF]


def log2s(v):
    return -log2(-v) if v < 0 else log2(v)


def stored(v):  # through a signed 16-bit log value and back, as block headers keep state
    t = log2s(v) & 0xFFFF
    return exp2s(t - 65536 if t >= 32768 else t)


def restored_weight(code):  # a weight as a block header keeps it, a signed byte, made a weight again
    r = code << 3
    return r + ((r + 64) >> 7) if r > 0 else r


def stored_weight(w):
    w = max(-1024, min(1024, w))
    if w > 0:
        w -= (w + 64) >> 7
    return restored_weight((((w + 4) >> 3) + 128 & 0xFF) - 128)


def apply_weight(w, s):
    if -32768 <= s <= 32767:
        return (w * s + 512) >> 10
    return (((((s & 0xFFFF) * w) >> 9) + (((s & ~0xFFFF) >> 9) * w)) + 1) >> 1


def unfilter(y, term, delta, w, history):
    """One filter run backwards over a block: its input from its output y."""
    res = [0] * len(y)
    for i in range(len(y)):
        p1 = y[i - 1] if i >= 1 else history[0]
        p2 = y[i - 2] if i >= 2 else (history[0] if i == 1 else history[1])
        sam = p1 + ((p1 - p2) >> 1) if term == 18 else 2 * p1 - p2 if term == 17 else (
            y[i - term] if i >= term else history[term - 1 - i])
        r = y[i] - apply_weight(w, sam)
        res[i] = r
        if sam and r:
            w += delta if (sam ^ r) >= 0 else -delta
    return res, w


class Coder:
    """The entropy coder's medians and slow levels, fed with residuals, judging each."""

    def __init__(self):
        self.med = [[0, 0, 0], [0, 0, 0]]
        self.slow = [0, 0]

    def block_start(self):
        self.med = [[exp2s(log2(m) & 0xFFFF) for m in c] for c in self.med]
        self.slow = [stored(s) for s in self.slow]

    def copy(self):
        c = Coder()
        c.med = [list(m) for m in self.med]
        c.slow = list(self.slow)
        return c

    def limits(self, bitrate):
        b0, b1 = bitrate, 256  # joint stereo: the side channel's share
        s0, s1 = [(s + SLO) >> SLS for s in self.slow]
        bal = (s1 - s0 + b1 + 1) >> 1
        b0, b1 = (0, b0 * 2) if bal > b0 else (b0 * 2, 0) if -bal > b0 else (b0 - bal, b0 + bal)
        return [exp2s(s - b + 256) if s - b > -256 else 0 for s, b in ((s0, b0), (s1, b1))]

    def feed(self, res, bitrate, least=8):
        legal = tested = 0
        for i in range(len(res[0])):
            limit = self.limits(bitrate)
            for c in (0, 1):
                mid = res[c][i] if res[c][i] >= 0 else -res[c][i] - 1
                m = self.med[c]
                g = [(v >> 4) + 1 for v in m]
                if mid < g[0]:
                    low, high = 0, g[0] - 1
                    m[0] -= ((m[0] + 126) // 128) * 2
                else:
                    low = g[0]
                    m[0] += ((m[0] + 128) // 128) * 5
                    if mid < low + g[1]:
                        high = low + g[1] - 1
                        m[1] -= ((m[1] + 62) // 64) * 2
                    else:
                        low += g[1]
                        m[1] += ((m[1] + 64) // 64) * 5
                        k = (mid - low) // g[2]
                        low += k * g[2]
                        high = low + g[2] - 1
                        m[2] += -((m[2] + 30) // 32) * 2 if k == 0 else ((m[2] + 32) // 32) * 5
                if limit[c] >= least and high - low > limit[c]:
                    lo, hi = low, high
                    while hi - lo > limit[c]:
                        at = (hi + lo + 1) >> 1
                        lo, hi = (at, hi) if mid >= at else (lo, at - 1)
                    tested += 1
                    legal += ((hi + lo + 1) >> 1) == mid
                self.slow[c] += log2(mid) - ((self.slow[c] + SLO) >> SLS)
        return legal, tested


def trace(x, first, blocks, size, bitrate):
    weights = [[0, 0] for _ in FILTERS]
    history = [[[0] * 8, [0] * 8] for _ in FILTERS]
    coder = Coder()
    shares = []
    for b in range(blocks):
        s = first + b * size
        if s + size > len(x):
            break
        if b > 0:
            weights = [[stored_weight(w) for w in ws] for ws in weights]
            history = [[[stored(h[0]), stored(h[1])] + [0] * 6 if j == len(FILTERS) - 1 else [0] * 8
                        for h in hs] for j, hs in enumerate(history)]
            coder.block_start()
        left, right = x[s:s + size, 0].tolist(), x[s:s + size, 1].tolist()
        side = [l - r for l, r in zip(left, right)]
        chans = [side, [r + (a >> 1) for r, a in zip(right, side)]]
        for j in range(len(FILTERS) - 1, -1, -1):
            term, delta = FILTERS[j]
            if j == 0 and b == 1:  # the innermost weight: the stored start that makes most residuals legal
                for c in (0, 1):
                    def share(w):
                        trial = [unfilter(chans[k][:2500], term, delta, w if k == c else weights[0][k],
                                          history[0][k])[0] for k in (0, 1)]
                        ok, n = coder.copy().feed(trial, bitrate)
                        return ok / max(n, 1)
                    weights[0][c] = max((restored_weight(code) for code in range(-128, 128)), key=share)
            out = []
            for c in (0, 1):
                res, weights[j][c] = unfilter(chans[c], term, delta, weights[j][c], history[j][c])
                history[j][c] = (chans[c][::-1][:8] + [0] * 8)[:8]
                out.append(res)
            chans = out
        ok, n = coder.feed(chans, bitrate)
        shares.append((ok, n))
    return shares


def main():
    path = sys.argv[1]
    rate = int(subprocess.run(["soxi", "-r", path], capture_output=True, text=True).stdout)
    raw = subprocess.run(["sox", "-D", path, "-t", "s16", "-c", "2", "-"], capture_output=True).stdout
    x = np.frombuffer(raw, dtype="<i2").reshape(-1, 2).astype(np.int64)
    size = rate // 4
    if len(sys.argv) > 2:
        first = int(sys.argv[2])
    else:  # the loudest stretch of six blocks
        energy = np.convolve(x[:, 0].astype(float) ** 2, np.ones(size * 6), "valid")[::size]
        first = int(np.argmax(energy))
    best = None
    for bitrate in (0, 100, 200, 300):
        shares = trace(x, first * size, 4, size, bitrate)
        score = sum(ok for ok, _ in shares[2:]) / max(sum(n for _, n in shares[2:]), 1)
        if best is None or score > best[0]:
            best = (score, bitrate)
    shares = trace(x, first * size, 6, size, best[1])
    print(path, "from block", first, "bitrate", best[1], " ".join(
        "%.0f%%" % (100 * ok / n) if n else "-" for ok, n in shares))


if __name__ == "__main__":
    main()

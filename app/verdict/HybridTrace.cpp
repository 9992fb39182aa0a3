#include "verdict/HybridTrace.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <vector>

#include "verdict/SegmentSpectrum.h"

namespace sonavue {
namespace {

constexpr int kBlocks = 6;                  // blocks traced: the weights lock in the first two
constexpr int kLeastBlocks = 4;
constexpr int kFirstJudged = 2;             // blocks before this one only lock the trace on
constexpr std::size_t kWeightSearchSamples = 2500;  // of the second block, to find the innermost weight:
constexpr std::size_t kWeightGlanceSamples = 400;   // every stored value glanced at over these,
constexpr std::size_t kWeightShortlist = 8;         // the likeliest read over all
// The coder's bitrate setting: WavPack's bits per sample, in 256ths, less 568 (2.2 bits), and 0
// below that; 0 stands for every rate up to some 195 kbps at 44.1 kHz, 450 for 350 kbps. The
// residuals are judged at each of these, the innermost weight searched at one.
constexpr std::array kBitrates = {0, 100, 200, 300, 450};
constexpr int kSearchBitrate = 150;

// The default filters, in the order the decoder applies them to the residuals.
struct Filter {
  int term;   // 18, 17: extrapolations of the last two samples; 1-8: the sample that many back
  int delta;  // the weight's step
};
constexpr std::array kFilters = {Filter{3, 2}, Filter{17, 2}, Filter{2, 2}, Filter{18, 2}, Filter{18, 2}};
constexpr int kHistory = 8;
constexpr int kSlowShift = 8;     // the slow level's time constant, as a shift
constexpr int kSlowOffset = 128;

// WavPack's log and exponent tables: 256 steps an octave.
struct Tables {
  std::array<int, 256> log2{};
  std::array<int, 256> exp2{};
  Tables() {
    for (int i = 0; i < 256; ++i) {
      log2[static_cast<std::size_t>(i)] = static_cast<int>(std::lround(std::log2(1 + i / 256.0) * 256));
      exp2[static_cast<std::size_t>(i)] = static_cast<int>(std::lround((std::exp2(i / 256.0) - 1) * 256));
    }
  }
};
const Tables kTables;

std::int64_t exp2s(std::int64_t log) {
  if (log < 0) return -exp2s(-log);
  const std::int64_t value = kTables.exp2[static_cast<std::size_t>(log & 0xFF)] | 0x100;
  const std::int64_t octaves = log >> 8;
  return octaves <= 9 ? value >> (9 - octaves) : (value << ((octaves - 9) & 31)) & 0xFFFFFFFF;
}

std::int64_t log2Of(std::int64_t v) {
  v += v >> 9;
  const int bits = static_cast<int>(std::bit_width(static_cast<std::uint64_t>(v)));
  const std::int64_t top = bits < 9 ? v << (9 - bits) : v >> (bits - 9);
  return (static_cast<std::int64_t>(bits) << 8) + kTables.log2[static_cast<std::size_t>(top & 0xFF)];
}

std::int64_t log2s(std::int64_t v) { return v < 0 ? -log2Of(-v) : log2Of(v); }

// Through a signed 16-bit log and back, as a block header keeps a level or a sample.
std::int64_t stored(std::int64_t v) {
  std::int64_t t = log2s(v) & 0xFFFF;
  if (t >= 32768) t -= 65536;
  return exp2s(t);
}

// A weight as a block header keeps it, a signed byte, made a weight again.
std::int64_t restoredWeight(int code) {
  const std::int64_t r = static_cast<std::int64_t>(code) * 8;
  return r > 0 ? r + ((r + 64) >> 7) : r;
}

std::int64_t storedWeight(std::int64_t w) {
  w = std::clamp<std::int64_t>(w, -1024, 1024);
  if (w > 0) w -= (w + 64) >> 7;
  return restoredWeight(static_cast<int>(((((w + 4) >> 3) + 128) & 0xFF) - 128));
}

std::int64_t applyWeight(std::int64_t w, std::int64_t s) {
  if (s >= -32768 && s <= 32767) return (w * s + 512) >> 10;
  return ((((s & 0xFFFF) * w) >> 9) + ((s & ~std::int64_t{0xFFFF}) >> 9) * w + 1) >> 1;
}

using Channel = std::vector<std::int64_t>;
using History = std::array<std::int64_t, kHistory>;

// One filter run backwards over `y`, its output: its input, with the weight carried on.
Channel unfilter(const Channel& y, std::size_t count, const Filter& f, std::int64_t& w, const History& history) {
  Channel res(count);
  for (std::size_t i = 0; i < count; ++i) {
    const std::int64_t p1 = i >= 1 ? y[i - 1] : history[0];
    const std::int64_t p2 = i >= 2 ? y[i - 2] : history[1 - i];
    std::int64_t sam = 0;
    if (f.term == 18) {
      sam = p1 + ((p1 - p2) >> 1);
    } else if (f.term == 17) {
      sam = 2 * p1 - p2;
    } else {
      const auto back = static_cast<std::size_t>(f.term);
      sam = i >= back ? y[i - back] : history[back - 1 - i];
    }
    const std::int64_t r = y[i] - applyWeight(w, sam);
    res[i] = r;
    if (sam != 0 && r != 0) w += (sam ^ r) >= 0 ? f.delta : -f.delta;
  }
  return res;
}

// The entropy coder's medians and slow levels, fed with residuals, judging each.
class Coder {
 public:
  void blockStart() {
    for (auto& medians : medians_) {
      for (std::int64_t& m : medians) m = exp2s(log2Of(m) & 0xFFFF);
    }
    for (std::int64_t& s : slow_) s = stored(s);
  }
  // Feeds the first `count` residuals of both channels; counts the legal ones at each of `bitrates`
  // into `traces`, of channel `only` alone where it is 0 or 1 (the other's medians are then left
  // behind). The medians and levels follow the residuals alone, whatever the bitrate.
  void feed(const std::array<Channel, 2>& res, std::size_t count, std::span<const int> bitrates,
            std::span<HybridTrace> traces, int only = -1) {
    for (std::size_t i = 0; i < count; ++i) {
      std::array<std::array<std::int64_t, 2>, kBitrates.size()> limit{};
      for (std::size_t k = 0; k < bitrates.size(); ++k) limit[k] = limits(bitrates[k]);
      for (std::size_t c = 0; c < 2; ++c) {
        const std::int64_t r = res[c][i];
        const std::int64_t mid = r >= 0 ? r : -r - 1;
        if (only < 0 || static_cast<std::size_t>(only) == c) {
          const auto [low, high] = rangeOf(mid, medians_[c]);
          for (std::size_t k = 0; k < bitrates.size(); ++k) {
            // A limit of 0 sends the residual whole, and a range of one value leaves nothing to tell.
            const std::int64_t l = limit[k][c];
            if (l <= 0 || high == low) continue;
            std::int64_t lo = low, hi = high;
            while (hi - lo > l) {
              const std::int64_t at = (hi + lo + 1) >> 1;
              if (mid >= at) {
                lo = at;
              } else {
                hi = at - 1;
              }
            }
            ++traces[k].tested;
            traces[k].legal += ((hi + lo + 1) >> 1) == mid ? 1 : 0;
            const double p = 1.0 / static_cast<double>(hi - lo + 1);
            traces[k].byChance += p;
            traces[k].variance += p * (1 - p);
          }
        }
        slow_[c] += log2Of(mid) - ((slow_[c] + kSlowOffset) >> kSlowShift);
      }
    }
  }

 private:
  // The range the coder sends `mid` in, with the medians moved as it moves them.
  static std::pair<std::int64_t, std::int64_t> rangeOf(std::int64_t mid, std::array<std::int64_t, 3>& m) {
    const std::int64_t g0 = (m[0] >> 4) + 1, g1 = (m[1] >> 4) + 1, g2 = (m[2] >> 4) + 1;
    if (mid < g0) {
      m[0] -= (m[0] + 126) / 128 * 2;
      return {0, g0 - 1};
    }
    std::int64_t low = g0;
    m[0] += (m[0] + 128) / 128 * 5;
    if (mid < low + g1) {
      m[1] -= (m[1] + 62) / 64 * 2;
      return {low, low + g1 - 1};
    }
    low += g1;
    m[1] += (m[1] + 64) / 64 * 5;
    const std::int64_t k = (mid - low) / g2;
    low += k * g2;
    m[2] += k == 0 ? -((m[2] + 30) / 32 * 2) : (m[2] + 32) / 32 * 5;
    return {low, low + g2 - 1};
  }
  // Each channel's error limit from the slow levels: the side channel's share balanced against the mid's.
  std::array<std::int64_t, 2> limits(int bitrate) const {
    std::int64_t b0 = bitrate, b1 = 256;
    const std::int64_t s0 = (slow_[0] + kSlowOffset) >> kSlowShift, s1 = (slow_[1] + kSlowOffset) >> kSlowShift;
    const std::int64_t balance = (s1 - s0 + b1 + 1) >> 1;
    if (balance > b0) {
      b1 = b0 * 2;
      b0 = 0;
    } else if (-balance > b0) {
      b0 *= 2;
      b1 = 0;
    } else {
      b1 = b0 + balance;
      b0 -= balance;
    }
    return {s0 - b0 > -256 ? exp2s(s0 - b0 + 256) : 0, s1 - b1 > -256 ? exp2s(s1 - b1 + 256) : 0};
  }

  std::array<std::array<std::int64_t, 3>, 2> medians_{};
  std::array<std::int64_t, 2> slow_{};
};

struct FilterState {
  std::array<std::int64_t, 2> weight{};
  std::array<History, 2> history{};
};

// The stored start of the innermost filter's weight in channel `c` that makes most of that channel's
// residuals legal at the start of a block, whose inputs to the filter are `inputs`: every stored
// value glanced at over a few hundred samples, the likeliest read further.
std::int64_t innermostWeight(const std::array<Channel, 2>& inputs, std::size_t c, const FilterState& f,
                             const Coder& coder, int bitrate) {
  const Filter& filter = kFilters.front();
  const std::size_t n = std::min<std::size_t>(kWeightSearchSamples, inputs[c].size());
  std::array<Channel, 2> trial;
  std::int64_t other = f.weight[1 - c];
  trial[1 - c] = unfilter(inputs[1 - c], n, filter, other, f.history[1 - c]);
  const auto share = [&](int code, std::size_t samples) {
    std::int64_t w = restoredWeight(code);
    trial[c] = unfilter(inputs[c], samples, filter, w, f.history[c]);
    Coder copy = coder;
    std::array<HybridTrace, 1> t{};
    const std::array bitrates{bitrate};
    copy.feed(trial, samples, bitrates, t, static_cast<int>(c));
    return t[0].significance();
  };
  std::vector<std::pair<double, int>> glanced;
  for (int code = -128; code < 128; ++code) glanced.emplace_back(share(code, std::min(n, kWeightGlanceSamples)), code);
  std::partial_sort(glanced.begin(), glanced.begin() + kWeightShortlist, glanced.end(),
                    [](const auto& a, const auto& b) { return a.first > b.first; });
  double best = -1e300;
  int bestCode = 0;
  for (std::size_t k = 0; k < kWeightShortlist; ++k) {
    const double s = share(glanced[k].second, n);
    if (s > best) {
      best = s;
      bestCode = glanced[k].second;
    }
  }
  return restoredWeight(bestCode);
}

// The trace of `blocks` blocks from sample `first`: how many residuals a coder finds legal from the
// third block on, at each of kBitrates.
std::array<HybridTrace, kBitrates.size()> traceFrom(std::span<const std::int32_t> left,
                                                    std::span<const std::int32_t> right, std::size_t first,
                                                    int blocks, std::size_t blockSamples) {
  std::array<FilterState, kFilters.size()> filters{};
  Coder coder;
  std::array<HybridTrace, kBitrates.size()> traces{};
  for (std::size_t k = 0; k < kBitrates.size(); ++k) traces[k].bitrate = kBitrates[k];
  for (int b = 0; b < blocks; ++b) {
    const std::size_t s = first + static_cast<std::size_t>(b) * blockSamples;
    if (b > 0) {
      // The state as the block's header keeps it: every filter's weight, the outermost
      // filter's last two samples (the others start from silence), the coder's levels.
      for (std::size_t j = 0; j < filters.size(); ++j) {
        for (std::size_t c = 0; c < 2; ++c) {
          FilterState& f = filters[j];
          f.weight[c] = storedWeight(f.weight[c]);
          const History h = f.history[c];
          f.history[c] = {};
          if (j + 1 == filters.size()) f.history[c] = {stored(h[0]), stored(h[1])};
        }
      }
      coder.blockStart();
    }
    // Joint stereo: side, then mid.
    std::array<Channel, 2> chans{Channel(blockSamples), Channel(blockSamples)};
    for (std::size_t i = 0; i < blockSamples; ++i) {
      const std::int64_t l = left[s + i], r = right[s + i];
      chans[0][i] = l - r;
      chans[1][i] = r + ((l - r) >> 1);
    }
    for (std::size_t j = kFilters.size(); j-- > 0;) {
      FilterState& f = filters[j];
      if (j == 0 && b == 1) {
        for (std::size_t c = 0; c < 2; ++c) f.weight[c] = innermostWeight(chans, c, f, coder, kSearchBitrate);
      }
      std::array<Channel, 2> out;
      for (std::size_t c = 0; c < 2; ++c) {
        out[c] = unfilter(chans[c], blockSamples, kFilters[j], f.weight[c], f.history[c]);
        for (std::size_t k = 0; k < kHistory; ++k) f.history[c][k] = chans[c][blockSamples - 1 - k];
      }
      chans = std::move(out);
    }
    // Before the third block the state is still locking on: the coder only follows the residuals.
    if (b >= kFirstJudged) {
      coder.feed(chans, blockSamples, kBitrates, traces);
    } else {
      coder.feed(chans, blockSamples, {}, {});
    }
  }
  return traces;
}

}  // namespace

std::optional<HybridTrace> traceHybrid(std::span<const std::int32_t> left, std::span<const std::int32_t> right,
                                       std::int64_t fileStart, std::int64_t blockSamples) {
  if (blockSamples <= kHistory || left.size() != right.size() || fileStart < 0) return std::nullopt;
  const std::int64_t first = (blockSamples - fileStart % blockSamples) % blockSamples;
  const auto size = static_cast<std::int64_t>(left.size());
  const int blocks = static_cast<int>(std::min<std::int64_t>(kBlocks, std::max<std::int64_t>(0, size - first) / blockSamples));
  if (blocks < kLeastBlocks) return std::nullopt;
  const auto traces =
      traceFrom(left, right, static_cast<std::size_t>(first), blocks, static_cast<std::size_t>(blockSamples));
  return *std::max_element(traces.begin(), traces.end(),
                           [](const HybridTrace& a, const HybridTrace& b) { return a.significance() < b.significance(); });
}

std::optional<HybridTrace> traceHybridDecode(const DecodedAudio& audio) {
  const std::size_t frames = std::min<std::size_t>(static_cast<std::size_t>(std::max<std::int64_t>(audio.samplecount, 0)),
                                                   audio.samples.size());
  const std::int64_t block = audio.samplerate / 4;
  if (block <= 0 || audio.second.size() < frames || frames == 0 || usedBits(audio) != 16) return std::nullopt;
  // The 16-bit values, whatever width the file stores them in.
  const auto valueOf = [](const Samples& channel, std::size_t i) -> std::int32_t {
    return channel.bits() == 16 ? channel.data16()[i] : channel.data24()[i] >> 8;
  };
  // Where the audio is windows of the file, a stretch lies within one of them, placed in the file.
  struct Piece {
    std::size_t begin, end;
    std::int64_t fileStart;
  };
  std::vector<Piece> pieces;
  if (audio.windowStarts.empty() || audio.windowLength <= 0) {
    pieces.push_back({0, frames, 0});
  } else {
    const auto length = static_cast<std::size_t>(audio.windowLength);
    for (std::size_t k = 0; k < audio.windowStarts.size() && (k + 1) * length <= frames; ++k) {
      pieces.push_back({k * length, (k + 1) * length, audio.windowStarts[k]});
    }
  }
  // The loudest run of whole blocks: the coder's ranges are widest there, and the zero-run mode
  // of near-silence, which the trace does not follow, is far away.
  double loudest = -1;
  std::optional<Piece> chosen;
  for (const Piece& piece : pieces) {
    const std::int64_t firstBlock = (piece.fileStart + block - 1) / block * block;
    const auto offset = static_cast<std::size_t>(firstBlock - piece.fileStart);
    std::vector<double> energies;
    for (std::size_t b = piece.begin + offset; b + static_cast<std::size_t>(block) <= piece.end;
         b += static_cast<std::size_t>(block)) {
      double e = 0;
      for (std::size_t i = b; i < b + static_cast<std::size_t>(block); ++i) {
        const double l = valueOf(audio.samples, i), r = valueOf(audio.second, i);
        e += l * l + r * r;
      }
      energies.push_back(e);
    }
    for (std::size_t b = 0; b + kBlocks <= energies.size(); ++b) {
      double energy = 0;
      for (std::size_t k = b; k < b + kBlocks; ++k) energy += energies[k];
      if (energy > loudest) {
        loudest = energy;
        const std::size_t begin = piece.begin + offset + b * static_cast<std::size_t>(block);
        chosen = Piece{begin, begin + kBlocks * static_cast<std::size_t>(block),
                       firstBlock + static_cast<std::int64_t>(b) * block};
      }
    }
  }
  if (!chosen) return std::nullopt;
  std::vector<std::int32_t> left, right;
  for (std::size_t i = chosen->begin; i < chosen->end; ++i) {
    left.push_back(valueOf(audio.samples, i));
    right.push_back(valueOf(audio.second, i));
  }
  return traceHybrid(left, right, chosen->fileStart, block);
}

}  // namespace sonavue

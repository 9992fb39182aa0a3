#include "verdict/SegmentSpectrum.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>

#include "analysis/Fft.h"
#include "verdict/Fftw.h"

namespace sonavue {
namespace {

constexpr std::int32_t kFftSize = 4096;
constexpr double kFloorDb = -250;        // exact zeros read as this
constexpr double kSmoothHz = 100;        // levels are averaged over this band before the search
constexpr double kSideHz = 400;          // the bands compared on either side of a candidate edge
constexpr double kWideSideHz = 1250;     // the same for a fall into nothing
constexpr double kStepDb = 15;           // a wall falls at least this much across the two bands ...
constexpr double kClearDb = 20;          // ... and nothing above it comes back within this of the content
constexpr double kBelowRecordingDb = 20; // this far below the 16-bit floor, nothing was ever recorded
constexpr double kContentDb = 10;        // a band holds content this far above the floor it is judged against
constexpr double kOnFloorDb = 3;         // a level this close to a decoder's measured floor is that floor
constexpr double kResamplerDropDb = 40;  // a resampler's filter falls this far, however gently
constexpr double kLeftoversDb = 80;      // what a resampler's stopband leaves lies this far below the music
constexpr double kCdMusicFromHz = 14000; // the music a 44.1 kHz original has near its top
constexpr double kCdMusicToHz = 19000;
constexpr double kOntoFloorShare = 0.7;  // a fall onto it covers this much of the way within a few hundred Hz
constexpr double kBroadbandHz = 3000;    // the band below an edge that must be broadband
constexpr int kSubBands = 8;             // ... cut into this many; content in 6 of them is broadband
constexpr int kLitSubBands = 6;
constexpr double kToneDb = 30;           // a part lit only by a tone's leakage is this far below the tone
constexpr double kClippedLevel = 0.9999;  // a sample this close to full scale (within 3 steps of 16 bits) ...
constexpr int kClippedRun = 3;           // ... held this many samples in a row: the decoder's output clipped

double meanOf(const std::vector<double>& v, std::size_t from, std::size_t to) {
  to = std::min(to, v.size());
  if (to <= from) return kFloorDb;
  return std::accumulate(v.begin() + static_cast<std::ptrdiff_t>(from), v.begin() + static_cast<std::ptrdiff_t>(to), 0.0) /
         static_cast<double>(to - from);
}

std::vector<double> smoothed(const std::vector<double>& v, std::size_t half) {
  std::vector<double> prefix(v.size() + 1, 0.0);
  for (std::size_t i = 0; i < v.size(); ++i) prefix[i + 1] = prefix[i] + v[i];
  std::vector<double> out(v.size());
  for (std::size_t i = 0; i < v.size(); ++i) {
    const std::size_t a = i >= half ? i - half : 0;
    const std::size_t b = std::min(v.size(), i + half + 1);
    out[i] = (prefix[b] - prefix[a]) / static_cast<double>(b - a);
  }
  return out;
}

// The 90th percentile of the levels in [from, to): the highest the level rises
// there, without a stray tone deciding.
double ceilingOf(const std::vector<double>& v, std::size_t from, std::size_t to) {
  to = std::min(to, v.size());
  if (to <= from) return kFloorDb;
  std::vector<double> part(v.begin() + static_cast<std::ptrdiff_t>(from), v.begin() + static_cast<std::ptrdiff_t>(to));
  const auto at = part.begin() + static_cast<std::ptrdiff_t>(part.size() * 9 / 10);
  std::nth_element(part.begin(), at, part.end());
  return *at;
}

// The share of frames whose spectrum has content in at least 6 of 8 parts of
// [from, to), each above `thresholdDb` and within 30 dB of the frame's loudest
// part: music and noise do, one tone or a sweep never does (its leakage into
// the parts beside it lies further down), however its mean over the frames looks.
double broadbandShare(const SegmentSpectrum& s, std::size_t from, std::size_t to, double thresholdDb) {
  const std::size_t bins = s.levelDb.size();
  to = std::min(to, bins);
  const std::size_t frames = s.frameCount();
  if (frames == 0 || to <= from || to - from < kSubBands) return 0;
  const double threshold = std::pow(10.0, thresholdDb / 10);
  const std::size_t width = (to - from) / kSubBands;
  const double toneRatio = std::pow(10.0, -kToneDb / 10);
  std::size_t broadband = 0;
  for (std::size_t f = 0; f < frames; ++f) {
    const float* power = s.framePower.data() + f * bins;
    std::array<double, kSubBands> part{};
    for (int b = 0; b < kSubBands; ++b) {
      const std::size_t a = from + static_cast<std::size_t>(b) * width;
      for (std::size_t k = a; k < a + width; ++k) part[static_cast<std::size_t>(b)] += power[k];
    }
    const double loudest = *std::max_element(part.begin(), part.end());
    const double least = std::max(threshold * static_cast<double>(width), loudest * toneRatio);
    if (std::count_if(part.begin(), part.end(), [&](double p) { return p >= least; }) >= kLitSubBands) ++broadband;
  }
  return static_cast<double>(broadband) / static_cast<double>(frames);
}

// Whether `count` samples hold a run pinned at full scale.
bool clips(const double* x, std::size_t count) {
  int run = 0;
  for (std::size_t i = 0; i < count; ++i) {
    run = std::fabs(x[i]) >= kClippedLevel ? run + 1 : 0;
    if (run >= kClippedRun) return true;
  }
  return false;
}

// Drops the frames marked in `leave` from the spectrum's rows (`bins` values each) and starts.
void leaveOut(SegmentSpectrum& spectrum, const std::vector<bool>& leave, std::size_t bins) {
  std::size_t kept = 0;
  for (std::size_t f = 0; f < leave.size(); ++f) {
    if (leave[f]) continue;
    if (kept != f) {
      std::copy_n(spectrum.framePower.data() + f * bins, bins, spectrum.framePower.data() + kept * bins);
      spectrum.frameStarts[kept] = spectrum.frameStarts[f];
    }
    ++kept;
  }
  spectrum.framePower.resize(kept * bins);
  spectrum.frameStarts.resize(kept);
  spectrum.clippedLeftOut = leave.size() - kept;
}

// The same for every frame of every segment: made once.
const std::vector<double>& hannWindow() {
  static const std::vector<double> window = [] {
    std::vector<double> w(static_cast<std::size_t>(kFftSize));
    for (std::size_t i = 0; i < w.size(); ++i) w[i] = hann(kFftSize, static_cast<std::int32_t>(i));
    return w;
  }();
  return window;
}

}  // namespace

SegmentSpectrum segmentSpectrum(const DecodedAudio& audio, std::int64_t begin, std::int64_t end, int frames,
                                ComplexFft& fft) {
  SegmentSpectrum spectrum;
  const Samples& samples = audio.samples;
  const Samples* second = audio.second.size() == samples.size() ? &audio.second : nullptr;
  spectrum.binHz = static_cast<double>(audio.samplerate) / kFftSize;
  const auto n = static_cast<std::size_t>(kFftSize);
  end = std::min<std::int64_t>(end, static_cast<std::int64_t>(samples.size()));
  const std::int64_t room = end - begin - kFftSize;
  if (room < 0 || frames <= 0 || fft.size() != n) {
    spectrum.levelDb.assign(n / 2, kFloorDb);
    return spectrum;
  }
  const std::vector<double>& window = hannWindow();
  std::vector<double> left(n), right(n, 0.0);
  std::vector<double> clippedPower(n / 2, 0.0), power(n / 2, 0.0);  // the sums over frames that clip and that do not
  // Two real channels in one complex transform: bins k and N-k together hold
  // the sum of their powers, halved here to their mean. Scaled as the
  // picture's magnitudes are (1/N, and twice for the one-sided spectrum).
  const double channels = second ? 2 : 1;
  const double scale = 4.0 / (static_cast<double>(n) * static_cast<double>(n)) / channels;
  const int count = room == 0 ? 1 : frames;
  spectrum.framePower.resize(static_cast<std::size_t>(count) * (n / 2));
  std::vector<bool> clipped(static_cast<std::size_t>(count));
  std::complex<double>* in = fft.input();
  const std::complex<double>* z = fft.output();
  for (int f = 0; f < count; ++f) {
    const std::int64_t start = begin + (count == 1 ? 0 : room * f / (count - 1));
    spectrum.frameStarts.push_back(start);
    samples.read(static_cast<std::size_t>(start), n, left.data());
    if (second) second->read(static_cast<std::size_t>(start), n, right.data());
    clipped[static_cast<std::size_t>(f)] = clips(left.data(), n) || (second && clips(right.data(), n));
    for (std::size_t i = 0; i < n; ++i) in[i] = {window[i] * left[i], window[i] * right[i]};
    fft.forward();
    float* row = spectrum.framePower.data() + static_cast<std::size_t>(f) * (n / 2);
    for (std::size_t k = 0; k < n / 2; ++k) {
      const double p = k == 0 ? std::norm(z[0]) / (static_cast<double>(n) * static_cast<double>(n)) / channels
                              : (std::norm(z[k]) + std::norm(z[n - k])) * scale;
      (clipped[static_cast<std::size_t>(f)] ? clippedPower : power)[k] += p;
      row[k] = static_cast<float>(p);
    }
  }
  // The clipped frames out, where any others remain.
  if (std::count(clipped.begin(), clipped.end(), false) > 0) {
    leaveOut(spectrum, clipped, n / 2);
  } else {
    for (std::size_t k = 0; k < n / 2; ++k) power[k] += clippedPower[k];
  }
  const std::size_t kept = spectrum.frameStarts.size();
  spectrum.levelDb.resize(n / 2);
  for (std::size_t k = 0; k < n / 2; ++k) {
    const double p = power[k] / static_cast<double>(kept);
    spectrum.levelDb[k] = p > 0 ? std::max(kFloorDb, 10 * std::log10(p)) : kFloorDb;
  }
  return spectrum;
}

int usedBits(const DecodedAudio& audio) {
  if (audio.samples.bits() != 24) return audio.samples.bits();
  for (const Samples* channel : {&audio.samples, &audio.second}) {
    if (channel->bits() != 24) continue;
    const std::int32_t* values = channel->data24();
    for (std::size_t i = 0; i < channel->size(); ++i) {
      if ((values[i] & 0xff) != 0) return 24;
    }
  }
  return 16;
}

double quantisationFloorDb(int bits) {
  // Rounding noise has the power step^2 / 12; a Hann-windowed, 1/N-scaled
  // transform read by magspec puts 3 sigma^2 / N of it in each bin.
  const double step = std::ldexp(1.0, 1 - std::max(bits, 8));
  return 10 * std::log10(3 * step * step / 12 / kFftSize);
}

Edge findEdge(const SegmentSpectrum& spectrum, const EdgeSearch& search) {
  Edge edge;
  const std::vector<double>& raw = spectrum.levelDb;
  edge.cutoffHz = search.toHz;
  if (raw.empty() || spectrum.binHz <= 0 || search.floorDb.size() != raw.size()) {
    edge.silent = true;
    return edge;
  }
  const auto bins = [&](double hz) {
    return std::min(raw.size(), static_cast<std::size_t>(std::max(1.0, std::round(hz / spectrum.binHz))));
  };
  const std::vector<double> level = smoothed(raw, bins(kSmoothHz) / 2);
  const std::vector<double>& floor = search.floorDb;
  bool anything = false;
  for (std::size_t k = 0; k < level.size() && !anything; ++k) anything = level[k] >= floor[k] + kContentDb;
  if (!anything) {
    edge.silent = true;
    return edge;
  }
  const std::size_t top = bins(search.toHz);
  const std::size_t topFrom = bins(search.topFromHz);
  const std::size_t topTo = bins(search.topToHz);
  edge.topDb = meanOf(level, topFrom, topTo);
  const double topFloor = meanOf(floor, topFrom, topTo);
  edge.topOverFloorDb = edge.topDb - topFloor;
  edge.topBroadband = broadbandShare(spectrum, topFrom, topTo, topFloor + kContentDb);

  const std::size_t side = bins(kSideHz);
  const std::size_t wide = bins(kWideSideHz);
  const double nothingRecorded = quantisationFloorDb(16) - kBelowRecordingDb;
  // Whether what lies in [from, to) is a decoder's floor and nothing more.
  const auto onDecoderFloor = [&](std::size_t from, std::size_t to, double ceiling) {
    std::size_t decoder = 0;
    for (std::size_t k = from; k < to; ++k) decoder += search.decoderFloor[k] ? 1 : 0;
    return to > from && decoder * 10 >= (to - from) * 9 && ceiling <= ceilingOf(floor, from, to) + kOnFloorDb;
  };
  // The lowest wall: scanning up, the first fall that nothing above rises back from.
  std::size_t found = 0;
  for (std::size_t k = std::max(bins(search.fromHz), side); k + side <= top; ++k) {
    const double below = meanOf(level, k - side, k);
    if (below < floor[k] + kContentDb) continue;
    const double step = below - meanOf(level, k, k + side);
    const bool steep = step >= kStepDb;
    const bool fallsWide = k >= wide && meanOf(level, k - wide, k) - meanOf(level, k, k + wide) >= kStepDb;
    // Onto a decoder's floor the fall need only cover most of the way down to it, however quiet the
    // music; the floor is looked at only where the fall could be one.
    const bool mayBeOntoFloor = step >= kOntoFloorShare * kContentDb && search.decoderFloor[std::min(k + side, top - 1)];
    if (!steep && !fallsWide && !mayBeOntoFloor) continue;
    const double ceiling = ceilingOf(level, k + side / 2, top);
    const bool ontoFloor = mayBeOntoFloor && below - ceiling >= kContentDb && step >= kOntoFloorShare * (below - ceiling) &&
                           onDecoderFloor(k + side / 2, top, ceiling);
    if (!steep && !fallsWide && !ontoFloor) continue;
    if (below - ceiling < kClearDb && !ontoFloor) continue;
    const bool resampler = static_cast<double>(k) * spectrum.binHz < search.resamplerBelowHz && below - ceiling >= kResamplerDropDb;
    if (!steep && !ontoFloor && !resampler && ceiling > nothingRecorded) continue;
    // Settle on the sharpest point of this fall.
    found = k;
    edge.gentle = !steep && !ontoFloor && ceiling > nothingRecorded;
    edge.overDecoderFloor = ontoFloor && below - ceiling < kClearDb;
    double sharpest = step;
    const std::size_t reach = steep || ontoFloor ? 2 * side : 2 * wide;
    for (std::size_t j = k + 1; j < std::min(top, k + reach) && j + side <= raw.size(); ++j) {
      const double stepAtJ = meanOf(level, j - side, j) - meanOf(level, j, j + side);
      if (stepAtJ > sharpest) {
        sharpest = stepAtJ;
        found = j;
      }
    }
    break;
  }
  if (search.resamplerBelowHz > 0) {
    // A file upsampled from 44.1 or 48 kHz: music to 20 kHz, the band above the
    // resampler's reach only floor, whatever its filter left in between.
    const std::size_t from = bins(search.resamplerBelowHz);
    const double above = meanOf(level, from, top);
    const double music = meanOf(level, bins(kCdMusicFromHz), bins(kCdMusicToHz));
    // Only the floor there, or only what a resampler's filter lets through
    // (FFmpeg's images, a hundred dB under the music): no recording keeps so little.
    const bool onlyFloor = above <= meanOf(floor, from, top) + kOnFloorDb * 2;
    if ((onlyFloor || music - above >= kLeftoversDb) && music - above >= kResamplerDropDb) {
      edge.overResamplerDb = music - above;
      std::size_t end = from;
      while (end > 0 && level[end - 1] < above + kContentDb * 2) --end;
      edge.resamplerEdgeHz = static_cast<double>(end) * spectrum.binHz;
    }
  }
  if (found == 0) {
    edge.contentDb = edge.topDb;
    return edge;
  }
  const double hi = meanOf(level, found - side, found);
  const double lo = ceilingOf(level, found + side / 2, top);
  const double drop = hi - lo;
  std::size_t start = found;
  while (start > 0 && level[start - 1] < lo + 0.9 * drop) --start;
  std::size_t stop = found;
  while (stop + 1 < level.size() && level[stop] > lo + 0.1 * drop) ++stop;
  edge.wall = true;
  edge.cutoffHz = static_cast<double>(found) * spectrum.binHz;
  edge.dropDb = drop;
  edge.widthHz = static_cast<double>(stop - start) * spectrum.binHz;
  edge.contentDb = hi;
  edge.floorDb = lo;
  const std::size_t broadFrom = found > bins(kBroadbandHz) ? found - bins(kBroadbandHz) : 0;
  edge.broadband = broadbandShare(spectrum, broadFrom, found, lo + kContentDb);
  return edge;
}

}  // namespace sonavue

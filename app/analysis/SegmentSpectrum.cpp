/*
 * Averages the power of Hann-windowed 4096-point frames spread evenly over a stretch of samples
 * into one dB level per bin, then finds in those levels where the content falls away.
 * segmentSpectrum builds a SegmentSpectrum and findEdge reads only that result, so the two can run
 * apart. findEdge smooths the levels over about 100 Hz, compares 400 Hz bands on either side of
 * each candidate bin, keeps the bin with the largest fall, and then measures how deep the fall is
 * and how wide a band it takes from 90 % to 10 %.
 */
#include "analysis/SegmentSpectrum.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "analysis/modFF.h"

namespace sonavue {
namespace {

constexpr std::int32_t kFftSize = 4096;
constexpr double kFloorDb = -140;     // no bin reads lower
constexpr double kSilentDb = -90;     // a segment whose loudest band is below this has nothing to judge
constexpr double kSmoothHz = 100;     // levels are averaged over this band before the search
constexpr double kSideHz = 400;       // the bands compared on either side of a candidate edge

// An empty or reversed range reads as the floor rather than dividing by zero.
double meanOf(const std::vector<double>& v, std::size_t from, std::size_t to) {
  if (to <= from) return kFloorDb;
  return std::accumulate(v.begin() + static_cast<std::ptrdiff_t>(from), v.begin() + static_cast<std::ptrdiff_t>(to), 0.0) /
         static_cast<double>(to - from);
}

// A moving mean over 2 * half + 1 bins, built from prefix sums; near either end the window is cut
// short, so bin 0 with half 4 averages bins 0 to 4 only.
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

}  // namespace

SegmentSpectrum segmentSpectrum(const SampleVector& samples, std::int64_t begin, std::int64_t end, double samplerate,
                                int frames) {
  SegmentSpectrum spectrum;
  // At 44100 Hz each bin is about 10.77 Hz wide.
  spectrum.binHz = samplerate / kFftSize;
  const auto n = static_cast<std::size_t>(kFftSize);
  std::vector<double> power(n / 2, 0.0);
  end = std::min<std::int64_t>(end, static_cast<std::int64_t>(samples.size()));
  // Samples left after the first frame; a negative value means not even one frame fits, which
  // gives an all-floor spectrum.
  const std::int64_t room = end - begin - kFftSize;
  if (room < 0 || frames <= 0) {
    spectrum.levelDb.assign(n / 2, kFloorDb);
    return spectrum;
  }
  const FftTables tables = makeFftTables(kFftSize, true);
  std::vector<double> window(n);
  for (std::size_t i = 0; i < n; ++i) window[i] = hann(kFftSize, static_cast<std::int32_t>(i));
  std::vector<double> re(n);
  std::vector<double> im(n);
  std::vector<double> mag(n / 2);
  // With room 0 exactly one frame fits. Otherwise the starts run evenly from begin to begin +
  // room; for example, room 1000 with 5 frames starts at offsets 0, 250, 500, 750 and 1000.
  const int count = room == 0 ? 1 : frames;
  for (int f = 0; f < count; ++f) {
    const std::int64_t start = begin + (count == 1 ? 0 : room * f / (count - 1));
    for (std::size_t i = 0; i < n; ++i) {
      re[i] = window[i] * samples[static_cast<std::size_t>(start) + i];
      im[i] = 0;
    }
    fft(re, im, kFftSize, true, tables);
    magspec(re, im, kFftSize, 0.5, mag);
    for (std::size_t k = 0; k < n / 2; ++k) power[k] += mag[k] * mag[k];
  }
  spectrum.levelDb.resize(n / 2);
  for (std::size_t k = 0; k < n / 2; ++k) {
    const double p = power[k] / count;
    spectrum.levelDb[k] = p > 0 ? std::max(kFloorDb, 10 * std::log10(p)) : kFloorDb;
  }
  return spectrum;
}

Edge findEdge(const SegmentSpectrum& spectrum, double fromHz) {
  Edge edge;
  const std::vector<double>& raw = spectrum.levelDb;
  if (raw.empty() || spectrum.binHz <= 0) {
    edge.silent = true;
    return edge;
  }
  const double nyquist = spectrum.binHz * static_cast<double>(raw.size());
  edge.cutoffHz = nyquist;
  // Converts Hz to a bin count, at least 1: at 10.77 Hz per bin, 100 Hz gives 9 bins (half 4) and
  // 400 Hz gives 37.
  const auto bins = [&](double hz) { return static_cast<std::size_t>(std::max(1.0, std::round(hz / spectrum.binHz))); };
  const std::vector<double> level = smoothed(raw, bins(kSmoothHz) / 2);
  if (*std::max_element(level.begin(), level.end()) < kSilentDb) {
    edge.silent = true;
    return edge;
  }
  const std::size_t side = bins(kSideHz);
  // Starting at least `side` bins up keeps k - side from wrapping below zero.
  const std::size_t first = std::max(bins(fromHz), side);
  // With no room for a full band on each side, the edge keeps its Nyquist cutoff and is not marked
  // silent.
  if (first + side >= level.size()) return edge;
  // The sharpest fall: the largest difference between the bands below and above.
  std::size_t best = 0;
  double bestDrop = 0;
  for (std::size_t k = first; k + side <= level.size(); ++k) {
    const double below = meanOf(level, k - side, k);
    const double above = meanOf(level, k, std::min(level.size(), k + side));
    if (below - above > bestDrop) {
      bestDrop = below - above;
      best = k;
    }
  }
  // Because first is at least 1, best stays 0 only when no bin shows a positive fall; the cutoff
  // then stays at Nyquist.
  if (best == 0) return edge;
  const double hi = meanOf(level, best - side, best);
  // Above the edge: the floor as far as it goes (the median, so that a stray tone does not lift it).
  std::vector<double> rest(level.begin() + static_cast<std::ptrdiff_t>(best), level.end());
  std::nth_element(rest.begin(), rest.begin() + static_cast<std::ptrdiff_t>(rest.size() / 2), rest.end());
  const double lo = std::min(rest[rest.size() / 2], meanOf(level, best, std::min(level.size(), best + side)));
  const double drop = hi - lo;
  // The band over which it falls from 90 % to 10 % of the drop.
  std::size_t start = best;
  while (start > 0 && level[start - 1] < lo + 0.9 * drop) --start;
  std::size_t stop = best;
  while (stop + 1 < level.size() && level[stop] > lo + 0.1 * drop) ++stop;
  // The cutoff is the lower edge of the first bin in the upper band.
  edge.cutoffHz = static_cast<double>(best) * spectrum.binHz;
  edge.dropDb = drop;
  edge.widthHz = static_cast<double>(stop - start) * spectrum.binHz;
  edge.contentDb = hi;
  return edge;
}

}  // namespace sonavue

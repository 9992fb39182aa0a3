#include "verdict/FileFloor.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "verdict/OrderStatistics.h"

namespace sonavue {
namespace {

constexpr double kSmoothHz = 100;       // each frame's levels are averaged over this band
constexpr double kQuietShare = 0.10;    // the floor is the level of the quietest tenth of the frames ...
constexpr double kQuietToMeanDb = 2.6;  // ... which lies this far below a steady noise's mean there
// A decoder's floor: the rounding noise of its 16-bit output, or its dither,
// shaped up to this far above that noise near the top of the band (opusdec's
// default reaches 25.4 dB in the steady top over music that stops below 16 kHz) ...
constexpr double kDecoderReachDb = 26;
// ... or further where a noise-shaping dither lifts it (opusdec's default lies
// 25-28 dB above that noise over its 20 kHz lowpass): only at the top of the
// band, above music that reaches it. A recording's own steady noise that loud
// at the top lies over more of the same below, and a steady noise's rolled-off
// top over the same steady noise.
constexpr double kShapedReachDb = 32;
constexpr double kShapedFromHz = 16000;
constexpr double kUnderShapedHz = 500;  // what lies under it: music that moves, in most of it
// ... and steady: its typical frame lies within this of its quietest (a
// decaying cymbal is not a floor, however quiet its end).
constexpr double kSteadyDb = 5;

}  // namespace

FileFloor measureFloor(const std::vector<SegmentSpectrum>& spectra, int usedBits) {
  FileFloor floor;
  if (spectra.empty() || spectra.front().levelDb.empty()) return floor;
  const std::size_t bins = spectra.front().levelDb.size();
  const auto half = static_cast<std::size_t>(std::max(1.0, std::round(kSmoothHz / spectra.front().binHz / 2)));
  std::size_t frames = 0;
  for (const SegmentSpectrum& s : spectra) frames += s.frameCount();
  // Bin by bin, the levels of the frames that hold anything: one block, a row of `frames` a bin.
  std::vector<float> levels(bins * frames);
  std::size_t counted = 0;
  std::vector<double> prefix(bins + 1);
  for (const SegmentSpectrum& s : spectra) {
    if (s.levelDb.size() != bins) continue;
    for (std::size_t f = 0; f < s.frameCount(); ++f) {
      const float* power = s.framePower.data() + f * bins;
      for (std::size_t k = 0; k < bins; ++k) prefix[k + 1] = prefix[k] + power[k];
      if (prefix[bins] <= 0) continue;  // digital silence: no floor to see
      for (std::size_t k = 0; k < bins; ++k) {
        const std::size_t a = k >= half ? k - half : 0;
        const std::size_t b = std::min(bins, k + half + 1);
        const double mean = (prefix[b] - prefix[a]) / static_cast<double>(b - a);
        levels[k * frames + counted] = static_cast<float>(mean);  // powers: a percentile of them is that of their levels
      }
      ++counted;
    }
  }
  floor.levelDb.assign(bins, -250);
  floor.decoderLike.assign(bins, false);
  std::vector<bool> shaped(bins, false);  // steady, within the shaped reach but above the plain one
  std::vector<bool> moves(bins, false);   // louder than the quietest frames by far at times: music
  const double plainReach = quantisationFloorDb(16) + kDecoderReachDb;
  const double shapedReach = quantisationFloorDb(16) + kShapedReachDb;
  if (counted == 0) return floor;  // digital silence throughout
  OrderStatistics ranked;
  for (std::size_t k = 0; k < bins; ++k) {
    const auto dB = [](float power) { return power > 0 ? 10 * std::log10(static_cast<double>(power)) : -250.0; };
    ranked.assign(std::span<const float>(levels).subspan(k * frames, counted));
    const double typical = dB(ranked.at(counted / 2));
    const double quietest = dB(ranked.at(static_cast<std::size_t>(static_cast<double>(counted - 1) * kQuietShare)));
    floor.levelDb[k] = quietest + kQuietToMeanDb;
    moves[k] = typical - quietest > kSteadyDb;
    const bool steady = floor.levelDb[k] >= quantisationFloorDb(usedBits) - kQuietToMeanDb && !moves[k];
    floor.decoderLike[k] = steady && floor.levelDb[k] <= plainReach;
    shaped[k] = steady && !floor.decoderLike[k] && floor.levelDb[k] <= shapedReach;
  }
  // A shaped dither: the steady top of the band from some point over kShapedFromHz up, with
  // music right under it.
  const double binHz = spectra.front().binHz;
  if (!(binHz > 0)) return floor;
  const auto from = static_cast<std::size_t>(kShapedFromHz / binHz);
  std::size_t start = bins;
  while (start > from && (floor.decoderLike[start - 1] || shaped[start - 1])) --start;
  const auto under = static_cast<std::size_t>(kUnderShapedHz / binHz);
  std::size_t moving = 0;  // bins under it where music moves: most of them
  for (std::size_t k = start >= under ? start - under : 0; k < start; ++k) moving += moves[k] ? 1 : 0;
  if (start > from && start < bins && start >= under && moving * 2 > under) {
    for (std::size_t k = start; k < bins; ++k) floor.decoderLike[k] = true;
  }
  return floor;
}

EdgeSearch floorsOf(const FileFloor& floor, int usedBits, EdgeSearch search) {
  const double rounding = quantisationFloorDb(usedBits);
  const std::size_t bins = floor.levelDb.size();
  search.floorDb.assign(bins, rounding);
  search.decoderFloor.assign(bins, false);
  for (std::size_t k = 0; k < bins; ++k) {
    if (!floor.decoderLike[k]) continue;
    search.floorDb[k] = std::max(rounding, floor.levelDb[k]);
    search.decoderFloor[k] = true;
  }
  return search;
}

}  // namespace sonavue

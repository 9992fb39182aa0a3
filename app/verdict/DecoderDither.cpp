#include "verdict/DecoderDither.h"

#include <array>
#include <cmath>

#include "verdict/SegmentSpectrum.h"

namespace sonavue {
namespace {

// The dither's floor as the file's floor measures it, kilohertz band by
// kilohertz band from `fromHz` up, in dB over 16-bit rounding noise: opusdec
// 0.2 (libopus 1.3.1) on Debian's renders and recordings, within 0.3 dB of
// these in every file whose music left the band quiet at times.
struct DitherCurve {
  double rate;
  double fromHz;
  std::array<double, 7> levelDb;
};
constexpr std::array kOpusdecCurves = {
    DitherCurve{44100, 15000, {17.6, 22.9, 25.3, 25.3, 25.3, 25.3, 25.3}},
    DitherCurve{48000, 16000, {17.6, 22.0, 24.2, 24.2, 24.2, 24.2, 24.2}},
};
constexpr double kWithinDb = 1.0;      // each band's floor this close to the curve
constexpr double kSteadyShare = 0.9;   // ... and steady in this share of its bins at least

}  // namespace

bool showsOpusdecDither(const FileFloor& floor, double binHz, double rate, int usedBits) {
  if (usedBits != 16 || !(binHz > 0)) return false;
  const double rounding = quantisationFloorDb(16);
  for (const DitherCurve& curve : kOpusdecCurves) {
    if (curve.rate != rate) continue;
    for (std::size_t band = 0; band < curve.levelDb.size(); ++band) {
      const double from = curve.fromHz + 1000.0 * static_cast<double>(band);
      const auto first = static_cast<std::size_t>(from / binHz);
      const auto end = static_cast<std::size_t>((from + 1000) / binHz);
      if (end > floor.levelDb.size() || first >= end) return false;
      double power = 0;
      std::size_t steady = 0;
      for (std::size_t k = first; k < end; ++k) {
        power += std::pow(10.0, floor.levelDb[k] / 10);
        steady += floor.decoderLike[k] ? 1 : 0;
      }
      const auto bins = static_cast<double>(end - first);
      const double level = 10 * std::log10(power / bins) - rounding;
      if (static_cast<double>(steady) < kSteadyShare * bins || std::fabs(level - curve.levelDb[band]) > kWithinDb) {
        return false;
      }
    }
    return true;
  }
  return false;
}

}  // namespace sonavue

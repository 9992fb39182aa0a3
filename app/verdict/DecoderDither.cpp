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
constexpr double kWithinDb = 1.0;      // a steady band's floor this close to the curve
constexpr double kSteadyShare = 0.9;   // steady: in this share of its bins at least
// Where the dither must show steady: the top of its rise, and above Opus's
// 20 kHz lowpass, where nothing but the dither is left. Elsewhere music may
// move over it, and then the floor lies above the curve, never below.
constexpr std::size_t kRiseTop = 1;
constexpr double kAboveLowpassHz = 20000;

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
      std::size_t steadyBins = 0;
      for (std::size_t k = first; k < end; ++k) {
        power += std::pow(10.0, floor.levelDb[k] / 10);
        steadyBins += floor.decoderLike[k] ? 1 : 0;
      }
      const auto bins = static_cast<double>(end - first);
      const double off = 10 * std::log10(power / bins) - rounding - curve.levelDb[band];
      const bool steady = static_cast<double>(steadyBins) >= kSteadyShare * bins;
      const bool required = band == kRiseTop || from >= kAboveLowpassHz;
      if ((required && !steady) || (steady && std::fabs(off) > kWithinDb) || off < -kWithinDb) return false;
    }
    return true;
  }
  return false;
}

}  // namespace sonavue

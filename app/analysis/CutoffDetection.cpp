#include "analysis/CutoffDetection.h"

#include <cmath>

namespace sonavue {
namespace {

constexpr double kQuiet = -95;    // dB: a row at or below this holds (almost) nothing
constexpr std::size_t kLastScannedRow = 61;
constexpr int kRows = 128;

}  // namespace

Cutoff detectCutoff(const std::vector<double>& rowlevel, std::int32_t samplerate) {
  Cutoff cutoff;
  double best = 0;
  for (std::size_t i = 0; i <= kLastScannedRow && i + 1 < rowlevel.size(); ++i) {
    if (rowlevel[i] > kQuiet) break;
    // A row that reads 0 dB below has no ratio; it is skipped.
    if (rowlevel[i + 1] == 0) continue;
    const double ratio = rowlevel[i] / rowlevel[i + 1];
    if (ratio > best) {
      best = ratio;
      cutoff.row = static_cast<std::int32_t>(i);
    }
  }
  if (rowlevel.size() >= 3 && (rowlevel[0] + rowlevel[1] + rowlevel[2]) / 3 > kQuiet) cutoff.row = 0;

  cutoff.captionTop = cutoff.row >= 49 ? cutoff.row - 13 : cutoff.row + 1;
  // Whole hertz, the exact value rounded half away from zero (as the number formatter rounds).
  cutoff.hz = static_cast<std::int32_t>(std::round(samplerate / 2.0 / kRows * (kRows - cutoff.row)));
  return cutoff;
}

double cutoffKiloHertz(const Cutoff& cutoff, std::int32_t samplerate) {
  return samplerate / 1000.0 / 2 / kRows * (kRows - cutoff.row);
}

}  // namespace sonavue

/*
 * Converts between picture coordinates and time or frequency, turns a colour back into a level,
 * and formats the readout and tick labels. TimeAxis and FrequencyAxis are inverses of each other,
 * and the tick functions feed the label formatters.
 */
#include "analysis/PictureAxes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "analysis/ColourMap.h"

namespace sonavue {

double TimeAxis::secondsAt(double x) const {
  if (samplerate <= 0) return 0;
  // Each column is timed at the centre of its frame: at 44100 Hz, with 1000 samples per column and
  // a 256-sample frame, column 10 sits at (10000 + 128) / 44100 = 0.230 s.
  return (firstSample + x * samplesPerColumn + frameLength / 2.0) / samplerate;
}

double TimeAxis::columnAt(double seconds) const {
  if (samplesPerColumn <= 0) return 0;
  return (seconds * samplerate - frameLength / 2.0 - firstSample) / samplesPerColumn;
}

double FrequencyAxis::hzAt(double row) const {
  if (rows <= 1 || binHz() <= 0) return 0;
  // The linear scale runs from binHz * (rows - 1) at the top down to 0. The log scale runs instead
  // from that top down to binHz at the bottom row.
  const double fromTop = (rows - 1 - row) / (rows - 1);  // 1 at the top row, 0 at the bottom one
  const double top = binHz() * (rows - 1);
  if (!logarithmic) return top * fromTop;
  return binHz() * std::pow(top / binHz(), fromTop);
}

double FrequencyAxis::rowAt(double hz) const {
  if (rows <= 1 || binHz() <= 0) return 0;
  const double top = binHz() * (rows - 1);
  // On the log scale the frequency is clamped up to binHz, so the log never sees 0 or a negative
  // number.
  const double fromTop = logarithmic ? std::log(std::max(hz, binHz()) / binHz()) / std::log(top / binHz()) : hz / top;
  return (rows - 1) * (1 - fromTop);
}

std::int32_t FrequencyAxis::binAt(std::int32_t y) const {
  // On the linear scale bin 0 sits on the bottom row.
  if (!logarithmic) return rows - 1 - y;
  const double bin = binHz() > 0 ? hzAt(y) / binHz() : 0;
  return std::clamp(static_cast<std::int32_t>(std::lround(bin)), 0, rows - 1);
}

std::optional<int> levelOf(const Palette& palette, Colour colour) {
  // nullopt separates a colour outside the palette from one that reads as 0 dB.
  if (std::find(palette.begin(), palette.end(), colour) == palette.end()) return std::nullopt;
  return getlevel(palette, colour);
}

std::string readoutText(double seconds, double hz, std::optional<int> db) {
  char frequency[32];
  std::snprintf(frequency, sizeof frequency, "%.2f kHz", hz / 1000);
  std::string line = timeLabel(seconds, 0.01) + "  " + frequency;
  if (db) line += "  " + std::to_string(*db) + " dB";
  return line;
}

std::vector<double> axisTicks(double from, double to, double minStep) {
  std::vector<double> ticks;
  if (!(minStep > 0) || !(to >= from)) return ticks;
  // The step is the smallest of 1, 2, 5 or 10 times a power of ten that is at least minStep: 0.3
  // tries 0.1 and 0.2, then takes 0.5.
  double step = std::pow(10.0, std::floor(std::log10(minStep)));
  for (const double factor : {1.0, 2.0, 5.0, 10.0}) {
    if (step * factor >= minStep) {
      step *= factor;
      break;
    }
  }
  // The small tolerance keeps a last tick that falls on `to` from being lost to rounding error.
  for (double k = std::ceil(from / step); k * step <= to + step * 1e-9; k += 1) ticks.push_back(k * step);
  return ticks;
}

std::vector<double> logAxisTicks(double from, double to) {
  std::vector<double> ticks;
  if (!(from > 0) || !(to >= from)) return ticks;
  // Gives 1, 2 and 5 in each decade: from 30 to 1000 the ticks are 50, 100, 200, 500 and 1000.
  for (double decade = std::pow(10.0, std::floor(std::log10(from))); decade <= to; decade *= 10) {
    for (const double factor : {1.0, 2.0, 5.0}) {
      const double hz = decade * factor;
      if (hz >= from && hz <= to) ticks.push_back(hz);
    }
  }
  return ticks;
}

std::string timeLabel(double seconds, double step) {
  // Finer steps get more decimals: 1 s or more gives none, and 0.01 s gives two.
  const int decimals = step >= 1 ? 0 : step >= 0.1 ? 1 : step >= 0.01 ? 2 : 3;
  const double clamped = std::max(0.0, seconds);
  // Rounded once, so that 59.999 s shows as 1:00, not 0:60.
  const double scale = std::pow(10.0, decimals);
  const double rounded = std::round(clamped * scale) / scale;
  const auto minutes = static_cast<long>(rounded / 60);
  char text[48];
  // The seconds field is zero-padded to two integer digits, with its point and decimals counted in
  // the width: 65.25 s at step 0.01 gives "1:05.25".
  std::snprintf(text, sizeof text, "%ld:%0*.*f", minutes, decimals == 0 ? 2 : 3 + decimals, decimals,
                rounded - 60.0 * static_cast<double>(minutes));
  return text;
}

std::string frequencyLabel(double hz) {
  char text[32];
  if (hz < 1000) {
    std::snprintf(text, sizeof text, "%.0f Hz", hz);
  } else {
    // kHz is rounded to one decimal, and %g drops a trailing zero: 12345 Hz gives "12.3 kHz" and
    // 2000 gives "2 kHz".
    std::snprintf(text, sizeof text, "%g kHz", std::round(hz / 100) / 10);
  }
  return text;
}

}  // namespace sonavue

#pragma once
// Where a spectrogram picture's pixels lie in time and frequency, and what a
// pixel reads as: the time of a column, the frequency of a row (on a linear
// or a logarithmic scale), the level read back from the palette the way the
// graph reads its rows.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/Palette.h"
#include "platform/PictureBuffer.h"

namespace sonavue {

struct TimeAxis {
  double firstSample = 0;        // where column 0's frame starts
  double samplesPerColumn = 0;   // the hop between columns
  std::int32_t frameLength = 0;
  std::int32_t samplerate = 0;

  // The middle of the frame that column `x` shows.
  double secondsAt(double x) const;
  double columnAt(double seconds) const;
};

struct FrequencyAxis {
  std::int32_t rows = 0;         // the top row shows the highest bin
  std::int32_t frameLength = 0;
  std::int32_t samplerate = 0;
  bool logarithmic = false;      // from one bin's width up to the top, equal ratios per row

  double hzAt(double row) const;
  double rowAt(double hz) const;
  // The transform's bin that row `y` shows (the nearest below its frequency).
  std::int32_t binAt(std::int32_t y) const;
  double binHz() const { return samplerate > 0 && frameLength > 0 ? static_cast<double>(samplerate) / frameLength : 0; }
};

// The level a pixel's colour stands for, in dB; nothing for a colour outside the palette.
std::optional<int> levelOf(const Palette& palette, Colour colour);

// "1:02.35  1.03 kHz  -42 dB" (no level: "1:02.35  1.03 kHz").
std::string readoutText(double seconds, double hz, std::optional<int> db);

// The multiples of a round step (1, 2 or 5 times a power of ten, at least
// `minStep`) from `from` to `to`.
std::vector<double> axisTicks(double from, double to, double minStep);
// The round frequencies (1, 2 and 5 times powers of ten) from `from` to `to`.
std::vector<double> logAxisTicks(double from, double to);
// "1:05", "1:05.5", "0:00.25" or "0:00.125": as many decimals as `step` needs.
std::string timeLabel(double seconds, double step);
// "500 Hz", "2 kHz", "2.5 kHz".
std::string frequencyLabel(double hz);

}  // namespace sonavue

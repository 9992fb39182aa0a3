#pragma once
// Finds the frequency above which the picture holds (almost) nothing: the
// sharpest step from a quiet row to a louder one in the upper half.
#include <cstdint>
#include <string>
#include <vector>

#include "core/NumberText.h"

namespace sonavue {

struct Cutoff {
  std::int32_t row = 0;  // 0: the content reaches the top
  std::int32_t hz = 0;
  std::string caption;   // e.g. "16.0KHz"
  std::int32_t captionTop = 0;
};

// `rowlevel` holds the average level (dB) of each picture row, row 0 at the top
// of a 128-row, 256-point spectrogram.
Cutoff detectCutoff(const std::vector<double>& rowlevel, std::int32_t samplerate, const NumericLocale& locale);

}  // namespace sonavue

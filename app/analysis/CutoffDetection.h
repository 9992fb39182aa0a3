#pragma once
// Finds the frequency above which the picture holds (almost) nothing: the
// sharpest step from a quiet row to a louder one in the upper half.
#include <cstdint>
#include <vector>

#include "core/Analysis.h"

namespace sonavue {

// `rowlevel` holds the average level (dB) of each picture row, row 0 at the top
// of a 128-row, 256-point spectrogram.
Cutoff detectCutoff(const std::vector<double>& rowlevel, std::int32_t samplerate);

// The cutoff's frequency in kHz as its caption shows it (one decimal): the exact value.
double cutoffKiloHertz(const Cutoff& cutoff, std::int32_t samplerate);

}  // namespace sonavue

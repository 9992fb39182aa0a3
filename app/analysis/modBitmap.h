#pragma once
// The colour map: a spectrogram level (0 to 254) to a colour along a
// black - blue - green - red - violet ramp, and the way back from a painted
// colour to its level in decibels.
#include <cstdint>

#include "core/Palette.h"

namespace sonavue {

// The colour of level v on a ramp that spans `range` levels.
Colour heatcolour(std::int32_t v, std::int32_t range);
// heatcolour(i, 255) for i = 0 .. 254.
Palette buildPalette();
// index / scale * range - range
double levelfromindex(std::int32_t index, double range, std::int32_t scale);
// The decibel level (-100 .. 0) of a palette colour; 0 for a colour not in the palette.
std::int16_t getlevel(const Palette& palette, Colour lngcol);

}  // namespace sonavue

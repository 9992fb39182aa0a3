#pragma once
// The colour map (the design's modBitmap): a spectrogram level (0 to 254) to
// a colour along a black - blue - green - red - violet ramp, the way back from
// a painted colour to its level in decibels, and pictures painted from levels.
#include <array>
#include <cstdint>

#include "core/Analysis.h"
#include "core/Palette.h"
#include "platform/PictureBuffer.h"

namespace sonavue {

// The colour of level v on a ramp that spans `range` levels.
Colour heatcolour(std::int32_t v, std::int32_t range);
// heatcolour(i, 255) for i = 0 .. 254.
Palette buildPalette();
// index / scale * range - range
double levelfromindex(std::int32_t index, double range, std::int32_t scale);
// The decibel level (-100 .. 0) of a palette colour; 0 for a colour not in the palette.
std::int16_t getlevel(const Palette& palette, Colour lngcol);

// The decibel level of each display level as getlevel reads it back from the
// level's colour (the first palette entry of that colour): the graph takes
// its levels from here, not from the picture, and gets the same numbers.
using LevelDecibels = std::array<std::int16_t, kPaletteSize>;
LevelDecibels levelDecibels(const Palette& palette);

// Paints the grid into `picture` (cleared first) through the palette, from its top-left pixel.
void paintLevels(const LevelGrid& grid, const Palette& palette, PictureBuffer& picture);
// Paints columns [from, to) of the grid over what the picture holds.
void paintColumns(const LevelGrid& grid, const Palette& palette, PictureBuffer& picture, std::int32_t from, std::int32_t to);

}  // namespace sonavue

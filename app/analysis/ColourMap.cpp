/*
 * Maps display levels to colours and colours back to decibels. heatcolour splits the range into
 * four quarter ramps, and buildPalette tabulates one colour per level. getlevel finds a colour's
 * first palette index and scales it to -100..0 dB. levelDecibels precomputes that for every level.
 * paintColumns writes grid levels through the palette and leaves kNoLevel cells untouched.
 */
#include "analysis/ColourMap.h"

#include <algorithm>
#include <cmath>

namespace sonavue {
namespace {

// sqrt(fraction) * 255, rounded half to even, low 8 bits. Levels below the
// ramp would give a negative fraction; they count as none of that channel.
unsigned channelValue(double fraction) {
  fraction = std::max(fraction, 0.0);
  return static_cast<unsigned>(static_cast<std::int64_t>(std::nearbyint(std::sqrt(fraction) * 255.0))) & 0xFF;
}

}  // namespace

Colour heatcolour(std::int32_t v, std::int32_t range) {
  // With range 255 each quarter is 63.75 levels. Level 100 lies in the second quarter, with g =
  // 0.569 and b = 0.431, which the square root turns into rgb(0, 192, 167).
  const double q = range / 4.0;
  const double x = v;
  double r = 0;
  double g = 0;
  double b = 0;
  if (x < q) {
    b = x / q;
  } else if (x < 2 * q) {
    g = (x - q) / q;
    b = 1 - (x - q) / q;
  } else if (x < 3 * q) {
    r = (x - 2 * q) / q;
    g = (3 * q - x) / q;
  } else {
    r = 1 - (x - 3 * q) / q;
    b = (x - 3 * q) / q;
  }
  return rgb(channelValue(r), channelValue(g), channelValue(b));
}

Palette buildPalette() {
  Palette p{};
  for (int i = 0; i < kPaletteSize; ++i) p[static_cast<std::size_t>(i)] = heatcolour(i, kPaletteSize);
  return p;
}

double levelfromindex(std::int32_t index, double range, std::int32_t scale) {
  return static_cast<double>(index) / scale * range - range;
}

std::int16_t getlevel(const Palette& palette, Colour lngcol) {
  // The search is linear, and the first match wins, so a colour that appears twice reads as its
  // lower index.
  const auto it = std::find(palette.begin(), palette.end(), lngcol);
  if (it == palette.end()) return 0;
  const auto index = static_cast<std::int32_t>(it - palette.begin());
  // Index 0 gives -100 dB, 128 gives -49.8 and so -50, and 254 gives -0.39 and so 0.
  return static_cast<std::int16_t>(std::nearbyint(levelfromindex(index, 100, kPaletteSize)));
}

LevelDecibels levelDecibels(const Palette& palette) {
  LevelDecibels table{};
  for (std::size_t i = 0; i < table.size(); ++i) table[i] = getlevel(palette, palette[i]);
  return table;
}

void paintColumns(const LevelGrid& grid, const Palette& palette, PictureBuffer& picture, std::int32_t from, std::int32_t to) {
  // Painting is clipped to whichever of the grid and the picture is smaller.
  const std::int32_t rows = std::min(grid.rows, picture.height());
  to = std::min({to, grid.columns, picture.width()});
  for (std::int32_t y = 0; y < rows; ++y) {
    for (std::int32_t x = std::max(from, 0); x < to; ++x) {
      if (const std::uint8_t level = grid.at(y, x); level != kNoLevel) picture.SetPixelV(x, y, palette[level]);
    }
  }
}

void paintLevels(const LevelGrid& grid, const Palette& palette, PictureBuffer& picture) {
  // Clearing first means no pixels from an earlier picture survive where the grid has no level.
  picture.Clear();
  paintColumns(grid, palette, picture, 0, grid.columns);
}

}  // namespace sonavue

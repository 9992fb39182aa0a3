/*
 * Lays out spectrogram columns at a spacing some whole number of times finer than a hop, and
 * computes levels for a window of them. zoomed sets the spacing and counts the columns whose frame
 * lies wholly in the audio. frameStart rounds each column's start to a sample, and columnLevels
 * fills a grid with row 0 as the highest bin.
 */
#include "analysis/SpectrogramTile.h"

#include <algorithm>
#include <cmath>

#include "analysis/FrameLevels.h"

namespace sonavue {

ColumnSpacing ColumnSpacing::zoomed(std::int32_t frameLength, std::int32_t hop, std::int64_t columnsAtHop, int zoom,
                                    std::int64_t samplecount) {
  ColumnSpacing spacing;
  spacing.frameLength = frameLength;
  if (hop <= 0 || zoom <= 0 || columnsAtHop <= 0) return spacing;
  // For example, hop 1000 at zoom 3 gives 333.33 samples per column, and frameStart(3) is 1000,
  // which is where the picture's column 1 starts.
  spacing.samplesPerColumn = static_cast<double>(hop) / zoom;
  const std::int64_t lastStart = samplecount - frameLength;
  std::int64_t columns = columnsAtHop * zoom;
  while (columns > 0 && spacing.frameStart(columns - 1) > lastStart) --columns;
  spacing.columns = columns;
  return spacing;
}

std::int64_t ColumnSpacing::frameStart(std::int64_t column) const {
  return std::llround(static_cast<double>(column) * samplesPerColumn);
}

LevelGrid columnLevels(const Samples& samples, std::int64_t samplecount, const ColumnSpacing& spacing,
                       std::int64_t first, std::int32_t count) {
  const std::int32_t rows = spacing.frameLength / 2;
  LevelGrid grid(rows, std::max(count, 0));
  // Any column skipped below keeps kNoLevel.
  std::fill(grid.levels.begin(), grid.levels.end(), kNoLevel);
  const std::int64_t available = std::min<std::int64_t>(samplecount, static_cast<std::int64_t>(samples.size()));
  FrameLevels frame(spacing.frameLength);
  for (std::int32_t c = 0; c < grid.columns; ++c) {
    const std::int64_t column = first + c;
    if (column < 0 || column >= spacing.columns) continue;
    const std::int64_t start = spacing.frameStart(column);
    // Also checks the samples actually held, which may be fewer than samplecount.
    if (start < 0 || start + spacing.frameLength > available) continue;
    const std::vector<std::uint8_t>& levels = frame.of(samples, static_cast<std::size_t>(start));
    for (std::int32_t y = 0; y < rows; ++y) grid.at(y, c) = levels[static_cast<std::size_t>(rows - 1 - y)];
  }
  return grid;
}

}  // namespace sonavue

#pragma once
// A stretch of spectrogram columns at any spacing, for a view that zooms: the
// frames and levels of the picture's own columns, so that a zoomed column at
// the picture's spacing is the picture's column.
#include <cstdint>
#include <vector>

#include "core/Analysis.h"
#include "core/DecodedAudio.h"

namespace sonavue {

struct ColumnSpacing {
  std::int32_t frameLength = 0;
  double samplesPerColumn = 0;  // column c's frame starts at sample round(c * samplesPerColumn)
  std::int64_t columns = 0;     // how many have their whole frame in the audio

  // The spacing `zoom` times finer than `hop`, over the same stretch of audio as `columnsAtHop` columns.
  static ColumnSpacing zoomed(std::int32_t frameLength, std::int32_t hop, std::int64_t columnsAtHop, int zoom,
                              std::int64_t samplecount);
  std::int64_t frameStart(std::int64_t column) const;
};

// The levels of columns [first, first + count) (row 0: the highest bin);
// columns past the audio's end hold kNoLevel.
LevelGrid columnLevels(const Samples& samples, std::int64_t samplecount, const ColumnSpacing& spacing,
                       std::int64_t first, std::int32_t count);

}  // namespace sonavue

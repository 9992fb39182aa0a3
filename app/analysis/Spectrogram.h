#pragma once
// The spectrogram builder (the design's MkSpec): one frame per column spread
// over the whole audio, the columns in four quarters computed by four workers
// (three threads of their own and the caller), each column's levels with the
// highest frequency first.
#include <cstdint>

#include "core/Analysis.h"
#include "core/DecodedAudio.h"

namespace sonavue {

class FrameLevels;
class Progress;

struct Spectrogram {
  LevelGrid levels;  // frameLength / 2 rows of layout.ncols columns
  SpectrogramLayout layout;
  bool cancelled = false;  // stopped when asked: the levels are not whole
};

// Where the columns of a spectrogram of `samplecount` samples lie: at most
// `columns` of them, a multiple of 4, each frame whole inside the samples.
SpectrogramLayout spectrogramLayout(std::int64_t samplecount, std::int32_t frameLength, std::int32_t columns);

// Column `column` of the grid, from the frame that starts at column * hop.
void columnLevelsInto(FrameLevels& frame, const Samples& samples, std::int32_t hop, std::int32_t column, LevelGrid& levels);

// The levels of the first `samplecount` samples with frame length
// `frameLength` over at most `columns` columns (a multiple of 4 whose frames
// all lie in the audio); progress runs from 8 to 70 as designed. Audio shorter
// than one frame, or no column, gives an empty grid. The workers are joined
// before it returns, also when it is cancelled.
Spectrogram computeSpectrogram(const Samples& samples, std::int64_t samplecount, std::int32_t frameLength,
                               std::int32_t columns, bool threading, Progress& progress);

}  // namespace sonavue

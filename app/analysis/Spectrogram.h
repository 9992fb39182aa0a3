#pragma once
// The spectrogram builder: one frame per pixel column spread over the whole
// audio, four workers over four quarters of the columns, painted through the
// palette with the highest frequency on the top row.
#include <cstdint>
#include <vector>

#include "core/DecodedAudio.h"

#include "analysis/modBitmap.h"

namespace sonavue {

class PictureBuffer;
class SpectrogramWindow;

struct SpectrogramLayout {
  std::int32_t ncols = 0;  // columns computed and painted
  std::int32_t hop = 0;    // samples between the starts of successive frames
};

// Paints `pb` (cleared first) from the first `samplecount` samples with frame
// length rNFFT over at most rNumCols columns; progress runs from 8 to 70,
// and `frm` refreshes the picture at the end.
// Audio shorter than one frame, or no column, paints nothing.
SpectrogramLayout MkSpec(PictureBuffer& pb, std::int32_t rNFFT, std::int32_t rNumCols,
                         const SampleVector& samples, std::int64_t samplecount, const Palette& palette,
                         bool threading, SpectrogramWindow& frm);

}  // namespace sonavue

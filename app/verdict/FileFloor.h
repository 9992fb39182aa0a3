#pragma once
// The floor of a file measured in the file itself: what lies under the music
// bin by bin, however loud or quiet the music above it. A decoder leaves its
// rounding noise or its dither there, steady from the first frame to the last,
// at the level of its own output's bits (16 as often as not, whatever the
// width the file declares), shaped or flat; a recording leaves its own noise.
// Above a lossy encoder's lowpass only that floor remains; content moves.
#include <vector>

#include "verdict/SegmentSpectrum.h"

namespace sonavue {

struct FileFloor {
  std::vector<double> levelDb;     // bin by bin, the level of the quietest frames (smoothed over 100 Hz)
  std::vector<bool> decoderLike;   // bin by bin: low enough to be a decoder's rounding noise or dither
};

// From the frames of every segment; `usedBits`: the bits the samples use.
FileFloor measureFloor(const std::vector<SegmentSpectrum>& spectra, int usedBits);

// What content is judged against in each bin: the rounding floor of the used
// bits, or the decoder's floor where it lies above that.
EdgeSearch floorsOf(const FileFloor& floor, int usedBits, EdgeSearch search);

}  // namespace sonavue

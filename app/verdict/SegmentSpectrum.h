#pragma once
// The spectrum of a stretch of the decoded audio on a finer grid than the
// picture's (4096 points), and where in it the content ends.
#include <cstdint>
#include <vector>

#include "core/DecodedAudio.h"

namespace sonavue {

class ComplexFft;

struct SegmentSpectrum {
  double binHz = 0;
  std::vector<double> levelDb;  // mean power of each bin over the frames, dB re full scale
  // Each frame's power per bin, frame after frame (levelDb.size() values each):
  // whether content is broadband or one tone shows frame by frame, not in the mean.
  std::vector<float> framePower;
  std::vector<std::int64_t> frameStarts;  // where each frame starts, as a sample index of the file
  std::size_t clippedLeftOut = 0;         // frames left out because the samples clip there
  std::size_t frameCount() const { return levelDb.empty() ? 0 : framePower.size() / levelDb.size(); }
};

// Up to `frames` Hann-windowed frames spread evenly over [begin, end), of the
// audio's first channel, or of both (the mean of their powers) when it kept two:
// music in one channel alone counts as much as music in both. Frames where the
// samples clip are left out while others remain: a decode pinned at full scale
// splatters its clipping across the whole band, over any encoder's lowpass.
// `fft`: a transform of the spectrum's 4096 points, used for every frame.
SegmentSpectrum segmentSpectrum(const DecodedAudio& audio, std::int64_t begin, std::int64_t end, int frames,
                                ComplexFft& fft);
inline constexpr std::size_t kSegmentFftSize = 4096;

// The level of the rounding noise of `bits`-bit samples in one bin of that
// spectrum: nothing recorded lies below it, and a real recording has a noise
// floor of its own above it.
double quantisationFloorDb(int bits);

// The bits the samples really use: 16 for 24-bit samples whose low 8 bits are
// all zero (a 16-bit decode stored in a 24-bit file), else their width.
int usedBits(const DecodedAudio& audio);

// Where the content ends and how. A wall is a fall of at least 15 dB within a
// few hundred Hz (within 2.5 kHz when what lies above is far below any
// recording's noise floor) after which nothing rises back: the level stays at
// least 20 dB below the content anywhere above it, or, over a decoder's floor
// (its rounding noise or dither, measured in the file), no more than a few dB above that floor.
struct Edge {
  bool silent = false;        // nothing above the floor
  bool wall = false;
  bool overDecoderFloor = false;  // the wall falls onto a decoder's floor, not below the content by 20 dB
  bool gentle = false;        // it falls over kHz, as a resampler's filter does, not as an encoder's lowpass
  double cutoffHz = 0;        // the wall; without one, the top of the searched band
  double dropDb = 0;          // content just below the edge over the floor above it
  double widthHz = 0;         // the band over which it falls from 90 % to 10 % of that
  double contentDb = 0;       // the level just below the edge
  double floorDb = 0;         // the highest the level rises above the edge (its 90th percentile)
  double broadband = 0;       // the share of frames with content across the band just below the edge
  double topDb = 0;           // the level in the band at the top, where a full-band recording has content
  double topOverFloorDb = 0;  // ... over the floor content is judged against there
  double topBroadband = 0;    // the share of frames with content across that band
  // Where a search names resamplerBelowHz: whatever lies between, content below
  // that stands this far over a band above it that holds only the floor (0: not so), and where it ends.
  double overResamplerDb = 0;
  double resamplerEdgeHz = 0;
};
struct EdgeSearch {
  double fromHz = 2000;  // the lowest edge looked for
  double toHz = 0;       // the highest (0.49 of the rate)
  double topFromHz = 0;  // the band at the top
  double topToHz = 0;
  // Below this a fall that is not steep still counts when it falls far,
  // whatever lies above: a resampler's filter with its images over it, in a
  // high-rate file made from a lower one (0: nowhere).
  double resamplerBelowHz = 0;
  // What content is judged against, bin by bin: the rounding floor of the bits
  // the file uses, or the decoder's floor measured in the file where that lies higher.
  std::vector<double> floorDb;
  // Bin by bin, whether that floor is a decoder's (rounding noise or dither that
  // stays the same whatever the music does).
  std::vector<bool> decoderFloor;
};
Edge findEdge(const SegmentSpectrum& spectrum, const EdgeSearch& search);

}  // namespace sonavue

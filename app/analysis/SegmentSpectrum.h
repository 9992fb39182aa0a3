#pragma once
// The average spectrum of a stretch of the decoded audio, on a finer grid than
// the picture's (4096 points), and where in it the content ends.
#include <cstdint>
#include <vector>

#include "core/DecodedAudio.h"

namespace sonavue {

struct SegmentSpectrum {
  double binHz = 0;
  std::vector<double> levelDb;  // mean power of each bin, dB re full scale
};

// Up to `frames` Hann-windowed frames spread evenly over [begin, end).
SegmentSpectrum segmentSpectrum(const SampleVector& samples, std::int64_t begin, std::int64_t end, double samplerate,
                                int frames);

// Where the content ends and how: the frequency of the sharpest fall above
// `from` Hz, how far it falls, over how wide a band (10 % to 90 % of the fall),
// and whether anything rises again above it.
struct Edge {
  bool silent = false;   // nothing to judge
  double cutoffHz = 0;   // the Nyquist frequency when nothing falls
  double dropDb = 0;
  double widthHz = 0;
  double contentDb = 0;  // the level just below the edge
};
Edge findEdge(const SegmentSpectrum& spectrum, double fromHz);

}  // namespace sonavue

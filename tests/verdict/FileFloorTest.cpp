// A noise-shaping dither at the top of the band is a decoder's floor where
// music moves right under it, and not where a steady noise lies under it.
#include <gtest/gtest.h>

#include <cmath>

#include "verdict/FileFloor.h"

namespace sonavue {
namespace {

constexpr std::size_t kBins = kSegmentFftSize / 2 + 1;
constexpr double kBinHz = 44100.0 / kSegmentFftSize;

// 40 frames: below 19.9 kHz `under(frame)` dB over 16-bit rounding, above it a
// steady noise 26 dB over it (where opusdec's dither lies).
template <typename Under>
SegmentSpectrum spectrum(Under under) {
  SegmentSpectrum s;
  s.binHz = kBinHz;
  s.levelDb.assign(kBins, 0);
  const double rounding = quantisationFloorDb(16);
  for (int f = 0; f < 40; ++f) {
    for (std::size_t k = 0; k < kBins; ++k) {
      const double db = rounding + (static_cast<double>(k) * kBinHz < 19900 ? under(f) : 26.0);
      s.framePower.push_back(static_cast<float>(std::pow(10.0, db / 10)));
    }
  }
  return s;
}

TEST(FileFloor, AShapedDitherOverMovingMusicIsTheDecodersAndOverSteadyNoiseIsNot) {
  const std::size_t top = kBins - 20;
  const FileFloor overMusic = measureFloor({spectrum([](int f) { return f % 3 == 0 ? 60.0 : 80.0; })}, 16);
  EXPECT_TRUE(overMusic.decoderLike[top]);
  const FileFloor overNoise = measureFloor({spectrum([](int) { return 50.0; })}, 16);
  EXPECT_FALSE(overNoise.decoderLike[top]);
}

}  // namespace
}  // namespace sonavue

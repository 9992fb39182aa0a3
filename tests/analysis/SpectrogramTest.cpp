#include "analysis/Spectrogram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "analysis/modFF.h"
#include "core/Host.h"
#include "platform/PictureBuffer.h"

namespace sonavue {
namespace {

struct ProgressRecorder : SpectrogramWindow {
  std::vector<int> values;
  int refreshes = 0;
  void setprogress(int p) override { values.push_back(p); }
  void yield() override {}
  void refreshpicture() override { ++refreshes; }
  // The progress before the painting starts (which climbs from 50 to 70).
  std::vector<int> beforePainting() const { return {values.begin(), values.end() - 128}; }
};

const Colour kBackground = rgb(21, 21, 21);

SampleVector noise(std::size_t n, unsigned seed) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<double> d(-0.5, 0.5);
  SampleVector v(n);
  for (double& x : v) x = d(gen);
  return v;
}

TEST(MkSpec, TrimsTheColumnsToAMultipleOfFourWhoseLastFrameFits) {
  const Palette palette = buildPalette();
  const auto samples = noise(200000, 1);
  ProgressRecorder progress;
  PictureBuffer pb(803, 128, kBackground);
  const auto layout = MkSpec(pb, 256, 803, samples, 200000, palette, false, progress);
  EXPECT_EQ(layout.hop, 249);  // 200000 / 803 = 249.07
  EXPECT_EQ(layout.ncols, 800);
  for (int y = 0; y < 128; ++y) {
    EXPECT_NE(pb.GetPixel(799, y), kBackground);
    for (int x = 800; x < 803; ++x) EXPECT_EQ(pb.GetPixel(x, y), kBackground);
  }

  PictureBuffer narrow(800, 128, kBackground);
  const auto fitted = MkSpec(narrow, 256, 800, samples, 100000, palette, false, progress);
  EXPECT_EQ(fitted.hop, 125);
  EXPECT_EQ(fitted.ncols, 796);  // 799 * 125 + 256 > 100000
  EXPECT_EQ(narrow.GetPixel(796, 0), kBackground);
  EXPECT_NE(narrow.GetPixel(795, 0), kBackground);
}

TEST(MkSpec, ThreadingPaintsTheSamePictureWithItsOwnProgress) {
  const Palette palette = buildPalette();
  const auto samples = noise(44100 * 3, 2);
  PictureBuffer one(800, 128, kBackground), four(800, 128, kBackground);
  ProgressRecorder p1, p4;
  MkSpec(one, 256, 800, samples, static_cast<std::int64_t>(samples.size()), palette, false, p1);
  MkSpec(four, 256, 800, samples, static_cast<std::int64_t>(samples.size()), palette, true, p4);
  EXPECT_EQ(one.pixels(), four.pixels());
  EXPECT_EQ(p1.beforePainting(), (std::vector<int>{8, 20, 30, 40, 50, 50}));
  EXPECT_EQ(p4.beforePainting(), (std::vector<int>{8, 20, 20, 40, 50}));
  EXPECT_EQ(p1.values.back(), 70);
  EXPECT_EQ(p1.refreshes, 1);
  for (std::size_t i = p1.values.size() - 128; i + 1 < p1.values.size(); ++i) EXPECT_LE(p1.values[i], p1.values[i + 1]);
}

TEST(MkSpec, TheTopRowShowsTheHighestBinAndTheBottomRowTheDcBin) {
  const Palette palette = buildPalette();
  constexpr int n = 256;
  SampleVector tone(20000, 0.0);
  for (std::size_t i = 0; i < tone.size(); ++i) tone[i] = 0.9 * std::cos(M_PI * static_cast<double>(i) * 126 / 128);
  PictureBuffer pb(8, 128, kBackground);
  ProgressRecorder progress;
  MkSpec(pb, n, 8, tone, 20000, palette, false, progress);
  // Bin 126 of 128 sits on row 1; nothing is brighter.
  const auto level = [&](int y) { return std::find(palette.begin(), palette.end(), pb.GetPixel(0, y)) - palette.begin(); };
  for (int y = 0; y < 128; ++y) {
    if (y != 1) {
      EXPECT_LT(level(y), level(1)) << y;
    }
  }

  // A constant: the DC bin (not divided by the scale) on the bottom row, the
  // window's leakage into bin 1 above it, nothing higher up.
  SampleVector dc(20000, 0.5);
  MkSpec(pb, n, 8, dc, 20000, palette, false, progress);
  EXPECT_EQ(level(127), 224);
  EXPECT_EQ(level(126), 232);
  for (int y = 0; y < 126; ++y) EXPECT_EQ(level(y), 0) << y;
}

TEST(MkSpec, TooLittleAudioOrNoColumnsPaintsNothing) {
  const Palette palette = buildPalette();
  PictureBuffer pb(800, 128, kBackground);
  pb.SetPixelV(5, 5, rgb(1, 1, 1));
  ProgressRecorder progress;
  const SampleVector shortAudio(200, 0.5);
  EXPECT_EQ(MkSpec(pb, 256, 800, shortAudio, 200, palette, true, progress).ncols, 0);
  EXPECT_EQ(MkSpec(pb, 256, 0, shortAudio, 200, palette, false, progress).ncols, 0);
  const SampleVector one(1, 0.0);
  EXPECT_EQ(MkSpec(pb, 1024, 800, one, 0, palette, true, progress).ncols, 0);
  for (Colour c : pb.pixels()) EXPECT_EQ(c, kBackground);
  EXPECT_EQ(progress.values.back(), 70);
}

TEST(MkSpec, AThousandPointFrameGivesFiveHundredTwelveRows) {
  const Palette palette = buildPalette();
  const auto samples = noise(50000, 3);
  PictureBuffer pb(40, 512, kBackground);
  ProgressRecorder progress;
  EXPECT_EQ(MkSpec(pb, 1024, 40, samples, 50000, palette, true, progress).ncols, 40);
  EXPECT_NE(pb.GetPixel(39, 0), kBackground);
  EXPECT_NE(pb.GetPixel(39, 511), kBackground);
}

}  // namespace
}  // namespace sonavue

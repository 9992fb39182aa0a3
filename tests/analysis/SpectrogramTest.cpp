/*
 * Checks computeSpectrogram end to end on seeded noise and pure tones. It covers how the hop and
 * column count follow from frame size and picture width, and that threaded and single-threaded
 * runs give identical levels. It also covers which row each bin lands on, what empty or short
 * input yields, and that a cancel stops the work. Levels are painted through the palette onto a
 * background-filled PictureBuffer, so unused columns stay background. RecordingProgress keeps
 * every progress value and can ask for a cancel.
 */
#include "analysis/Spectrogram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "analysis/ColourMap.h"
#include "analysis/Fft.h"
#include "platform/PictureBuffer.h"
#include "support/RecordingProgress.h"
#include "support/SampleMaking.h"

namespace sonavue {
namespace {

using test::RecordingProgress;

const Colour kBackground = rgb(21, 21, 21);

Samples noise(std::size_t n, unsigned seed) {
  // A fixed seed makes each noise run repeat exactly, which the level comparisons between runs
  // rely on.
  std::mt19937 gen(seed);
  std::uniform_real_distribution<double> d(-0.5, 0.5);
  std::vector<double> v(n);
  for (double& x : v) x = d(gen);
  return test::samplesOf(v);
}

// The progress before the rows of the picture (which climb from 50 to 70).
std::vector<int> beforeTheRows(const RecordingProgress& p, int rows) {
  return {p.values.begin(), p.values.end() - rows};
}

// The picture as the window paints it from the levels.
PictureBuffer painted(const Spectrogram& s, int width, int height) {
  PictureBuffer pb(width, height, kBackground);
  paintLevels(s.levels, buildPalette(), pb);
  return pb;
}

TEST(Spectrogram, TrimsTheColumnsToAMultipleOfFourWhoseLastFrameFits) {
  const auto samples = noise(200000, 1);
  RecordingProgress progress;
  // 200,000 samples over 803 columns gives a hop of 249. The columns drop to 800, a multiple of
  // four, and 799 × 249 + 256 = 199,207 still fits. Columns 800 to 802 of the picture therefore
  // stay background.
  const Spectrogram s = computeSpectrogram(samples, 200000, 256, 803, false, progress);
  EXPECT_EQ(s.layout.hop, 249);  // 200000 / 803 = 249.07
  EXPECT_EQ(s.layout.ncols, 800);
  EXPECT_EQ(s.levels.columns, 800);
  EXPECT_EQ(s.levels.rows, 128);
  const PictureBuffer pb = painted(s, 803, 128);
  for (int y = 0; y < 128; ++y) {
    EXPECT_NE(pb.GetPixel(799, y), kBackground);
    for (int x = 800; x < 803; ++x) EXPECT_EQ(pb.GetPixel(x, y), kBackground);
  }
  // With a hop of 125, 798 is the most columns whose last frame fits (797 × 125 + 256 = 99,881),
  // and the multiple of four below it is 796.
  const Spectrogram fitted = computeSpectrogram(samples, 100000, 256, 800, false, progress);
  EXPECT_EQ(fitted.layout.hop, 125);
  EXPECT_EQ(fitted.layout.ncols, 796);  // 799 * 125 + 256 > 100000
}

TEST(Spectrogram, ThreadingGivesTheSameLevelsWithItsOwnProgress) {
  const auto samples = noise(44100 * 3, 2);
  RecordingProgress p1, p4;
  const Spectrogram one = computeSpectrogram(samples, static_cast<std::int64_t>(samples.size()), 256, 800, false, p1);
  // The fifth argument turns threading on, and its levels must equal the single-threaded ones.
  const Spectrogram four = computeSpectrogram(samples, static_cast<std::int64_t>(samples.size()), 256, 800, true, p4);
  EXPECT_EQ(one.levels.levels, four.levels.levels);
  EXPECT_EQ(beforeTheRows(p1, 128), (std::vector<int>{8, 20, 30, 40, 50, 50}));
  // Both paths start at 8 and 20 and reach 50, but their steps in between differ. The 128 row
  // reports then climb to 70 and never fall.
  EXPECT_EQ(beforeTheRows(p4, 128), (std::vector<int>{8, 20, 20, 40, 50}));
  EXPECT_EQ(p1.values.back(), 70);
  for (std::size_t i = p1.values.size() - 128; i + 1 < p1.values.size(); ++i) EXPECT_LE(p1.values[i], p1.values[i + 1]);
}

TEST(Spectrogram, TheTopRowShowsTheHighestBinAndTheBottomRowTheDcBin) {
  constexpr int n = 256;
  std::vector<double> tone(20000, 0.0);
  // cos(π·i·126/128) sits exactly on bin 126 of a 256-point frame. The top row shows bin 127, so
  // this tone lands on row 1.
  for (std::size_t i = 0; i < tone.size(); ++i) tone[i] = 0.9 * std::cos(M_PI * static_cast<double>(i) * 126 / 128);
  RecordingProgress progress;
  const Spectrogram s = computeSpectrogram(test::samplesOf(tone), 20000, n, 8, false, progress);
  // Bin 126 of 128 sits on row 1; nothing is brighter.
  for (int y = 0; y < 128; ++y) {
    if (y != 1) {
      EXPECT_LT(s.levels.at(y, 0), s.levels.at(1, 0)) << y;
    }
  }
  // A constant: the DC bin (not divided by the scale) on the bottom row, the
  // window's leakage into bin 1 above it, nothing higher up.
  const Samples dc = test::samplesOf(std::vector<double>(20000, 0.5));
  const Spectrogram flat = computeSpectrogram(dc, 20000, n, 8, false, progress);
  EXPECT_EQ(flat.levels.at(127, 0), 224);
  EXPECT_EQ(flat.levels.at(126, 0), 232);
  for (int y = 0; y < 126; ++y) EXPECT_EQ(flat.levels.at(y, 0), 0) << y;
  // Painted through the palette, a level is its colour.
  EXPECT_EQ(painted(flat, 8, 128).GetPixel(0, 127), buildPalette()[224]);
}

TEST(Spectrogram, TooLittleAudioOrNoColumnsGivesNothing) {
  RecordingProgress progress;
  const Samples shortAudio = test::samplesOf(std::vector<double>(200, 0.5));
  // 200 samples cannot fill one 256-sample frame, so there are no columns; a width of 0 gives none
  // either.
  EXPECT_EQ(computeSpectrogram(shortAudio, 200, 256, 800, true, progress).layout.ncols, 0);
  EXPECT_EQ(computeSpectrogram(shortAudio, 200, 256, 0, false, progress).layout.ncols, 0);
  const Samples one;
  const Spectrogram none = computeSpectrogram(one, 0, 1024, 800, true, progress);
  EXPECT_EQ(none.layout.ncols, 0);
  EXPECT_TRUE(none.levels.levels.empty());
  const PictureBuffer empty = painted(none, 800, 128);
  for (Colour c : empty.pixels()) EXPECT_EQ(c, kBackground);
  // Even with nothing computed, the progress still reaches 70.
  EXPECT_EQ(progress.values.back(), 70);
}

TEST(Spectrogram, AThousandPointFrameGivesFiveHundredTwelveRows) {
  const auto samples = noise(50000, 3);
  RecordingProgress progress;
  // A 1024-point frame has 512 bins, one per row, and 50,000 samples leave room for all 40
  // columns.
  const Spectrogram s = computeSpectrogram(samples, 50000, 1024, 40, true, progress);
  EXPECT_EQ(s.layout.ncols, 40);
  EXPECT_EQ(s.levels.rows, 512);
}

TEST(Spectrogram, ACancelStopsTheWorkersAndTheyAreJoined) {
  const auto samples = noise(44100 * 60, 4);
  for (const bool threading : {false, true}) {
    RecordingProgress progress;
    // Asking to cancel at every check makes both the threaded and the single-threaded path return
    // with cancelled set.
    progress.cancelWhen = [](const RecordingProgress&) { return true; };
    const Spectrogram s =
        computeSpectrogram(samples, static_cast<std::int64_t>(samples.size()), 256, 800, threading, progress);
    EXPECT_TRUE(s.cancelled);
  }
}

}  // namespace
}  // namespace sonavue

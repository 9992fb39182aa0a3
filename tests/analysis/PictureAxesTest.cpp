// Where pixels lie in time and frequency, and the scales' round numbers.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "analysis/PictureAxes.h"
#include "analysis/SpectrogramTile.h"

namespace sonavue {
namespace {

TEST(PictureAxes, RowsAndColumnsMapBothWays) {
  const FrequencyAxis linear{128, 256, 44100, false};
  EXPECT_DOUBLE_EQ(linear.hzAt(127), 0);
  EXPECT_DOUBLE_EQ(linear.hzAt(0), 127 * 44100.0 / 256);  // the top row shows the highest bin
  EXPECT_EQ(linear.binAt(121), 6);
  EXPECT_NEAR(linear.rowAt(linear.hzAt(37)), 37, 1e-9);

  const FrequencyAxis log{512, 1024, 44100, true};
  EXPECT_NEAR(log.hzAt(511), 44100.0 / 1024, 1e-9);  // one bin's width at the bottom
  EXPECT_NEAR(log.hzAt(0), 511 * 44100.0 / 1024, 1e-6);
  EXPECT_NEAR(log.rowAt(log.hzAt(200)), 200, 1e-9);
  // Equal ratios per row: an octave takes as many rows wherever it is.
  EXPECT_NEAR(log.rowAt(1000) - log.rowAt(2000), log.rowAt(5000) - log.rowAt(10000), 1e-9);
  EXPECT_EQ(log.binAt(static_cast<int>(std::lround(log.rowAt(1000)))), 23);  // 1000 / 43.07

  const TimeAxis time{1000, 512, 1024, 44100};
  EXPECT_DOUBLE_EQ(time.secondsAt(0), (1000 + 512) / 44100.0);  // the middle of the column's frame
  EXPECT_NEAR(time.columnAt(time.secondsAt(77)), 77, 1e-9);
}

TEST(PictureAxes, ScalesTakeRoundNumbersAndLabelsSayThemShortly) {
  EXPECT_EQ(axisTicks(0, 22000, 3000), (std::vector<double>{0, 5000, 10000, 15000, 20000}));
  EXPECT_EQ(axisTicks(61.3, 64, 0.9), (std::vector<double>{62, 63, 64}));
  EXPECT_TRUE(axisTicks(0, 10, 0).empty());
  EXPECT_EQ(logAxisTicks(43, 22000), (std::vector<double>{50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000}));

  EXPECT_EQ(timeLabel(65, 5), "1:05");
  EXPECT_EQ(timeLabel(65.5, 0.5), "1:05.5");
  EXPECT_EQ(timeLabel(0.25, 0.05), "0:00.25");
  EXPECT_EQ(timeLabel(0.125, 0.005), "0:00.125");
  EXPECT_EQ(timeLabel(59.999, 1), "1:00");  // never "0:60"
  EXPECT_EQ(timeLabel(-0.1, 1), "0:00");
  EXPECT_EQ(frequencyLabel(500), "500 Hz");
  EXPECT_EQ(frequencyLabel(2000), "2 kHz");
  EXPECT_EQ(frequencyLabel(2500), "2.5 kHz");
  EXPECT_EQ(readoutText(62.345, 1033.6, -42), "1:02.35  1.03 kHz  -42 dB");
  EXPECT_EQ(readoutText(1, 50, std::nullopt), "0:01.00  0.05 kHz");
}

TEST(SpectrogramTile, ZoomedColumnsKeepThePicturesFramesAndEnd) {
  // 10 s painted on 796 columns: four times as many cover the same stretch,
  // each fourth on the picture's own frame.
  const ColumnSpacing four = ColumnSpacing::zoomed(1024, 551, 796, 4, 441000);
  EXPECT_DOUBLE_EQ(four.samplesPerColumn, 137.75);
  EXPECT_EQ(four.frameStart(8), 551 * 2);
  EXPECT_EQ(four.columns, 796 * 4);
  // Where the audio ends first, the last columns stop where a whole frame still fits.
  const ColumnSpacing tight = ColumnSpacing::zoomed(1024, 551, 800, 4, 800 * 551);
  EXPECT_LT(tight.columns, 3200);
  EXPECT_GT(tight.frameStart(tight.columns) + 1024, 800 * 551);
  EXPECT_EQ(ColumnSpacing::zoomed(1024, 0, 800, 4, 441000).columns, 0);
}

}  // namespace
}  // namespace sonavue

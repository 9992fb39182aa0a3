/*
 * Checks the 255-level colour ramp: its colours at known levels, that no two colours repeat, and
 * that getlevel reads a colour back as decibels on a 100 dB scale.
 */
#include <gtest/gtest.h>

#include <set>

#include "analysis/ColourMap.h"

namespace sonavue {
namespace {

TEST(Palette, MatchesTheRampAtItsKnownPoints) {
  struct Row {
    int level;
    unsigned r, g, b;
  };
  const Row table[] = {{0, 0, 0, 0},       {1, 0, 0, 32},      {32, 0, 0, 181},    {63, 0, 0, 253},
                       {64, 0, 16, 254},   {96, 0, 181, 179},  {127, 0, 254, 23},  {128, 23, 254, 0},
                       {160, 182, 179, 0}, {191, 254, 16, 0},  {192, 253, 0, 28},  {223, 181, 0, 180},
                       {254, 32, 0, 253}};
  const Palette palette = buildPalette();
  for (const Row& row : table) {
    EXPECT_EQ(palette[static_cast<std::size_t>(row.level)], rgb(row.r, row.g, row.b)) << "level " << row.level;
    // heatcolour computes the same colour directly from a level, so the two paths must agree.
    EXPECT_EQ(heatcolour(row.level, 255), rgb(row.r, row.g, row.b));
  }
}

TEST(Palette, HasTwoHundredFiftyFiveDistinctColours) {
  const Palette palette = buildPalette();
  EXPECT_EQ(palette.size(), 255u);
  EXPECT_EQ(std::set<Colour>(palette.begin(), palette.end()).size(), 255u);
}

TEST(Palette, GetlevelReadsColoursBackAsDecibels) {
  const Palette palette = buildPalette();
  EXPECT_EQ(getlevel(palette, rgb(0, 0, 0)), -100);
  EXPECT_EQ(getlevel(palette, palette[127]), -50);  // -50.2
  EXPECT_EQ(getlevel(palette, palette[254]), 0);    // -0.39
  EXPECT_EQ(getlevel(palette, rgb(255, 255, 255)), 0);
  // Off-palette colours such as white and the 21,21,21 background grey read as 0.
  EXPECT_EQ(getlevel(palette, rgb(21, 21, 21)), 0);
  // Every level maps back to the nearest whole decibel of L/255*100-100.
  for (int i = 0; i < 255; ++i) {
    EXPECT_NEAR(getlevel(palette, palette[static_cast<std::size_t>(i)]), i / 255.0 * 100 - 100, 0.5);
  }
  // Index 51 of 255 over a 100 dB range: 51 / 255 × 100 − 100 = −80.
  EXPECT_DOUBLE_EQ(levelfromindex(51, 100, 255), -80);
}

}  // namespace
}  // namespace sonavue

/*
 * Checks the analysis driver in three ways: the vitals text built from decoded audio and tag info,
 * the cutoff row picked from per-row decibel levels, and a whole analyze run on a generated file
 * against a recording host. The Vitals fixture sets up one minute of 44.1 kHz 16-bit stereo. Each
 * test changes only the fields it needs, then calls lines(), which rebuilds the text from the
 * current state.
 */
#include "analysis/AnalysisDriver.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "audio/modWave.h"
#include "support/StateFixture.h"
#include "support/Tools.h"

namespace sonavue {
namespace {

using test::StateFixture;
const NumericLocale kUs;

class Vitals : public StateFixture {
 protected:
  Vitals() {
    state.audio.samplerate = 44100;
    state.audio.channels = 2;
    state.audio.bitspersample = 16;
    // One sample over a minute, so samplecount / samplerate is just above 60 s. The decoded size
    // is 2,646,001 × 2 channels × 2 bytes = 10,584,004 bytes, which is the 10.09MB original in the
    // MP3 test.
    state.audio.samplecount = 44100 * 60 + 1;
    state.audio.filelength = 1'440'000;
  }
  std::vector<std::string> lines() { return vitalsLines(state, kUs); }
};

TEST_F(Vitals, AWavFileHasOneSizeLine) {
  state.fileext = "wav";
  // 10,584,044 / 1,048,576 = 10.09MB; a wav gets neither an original-size line nor a percentage.
  state.audio.filelength = 10'584'044;
  EXPECT_EQ(lines(), (std::vector<std::string>{"Sample Rate: 44KHz", "Channels: 2", "Bits Per Sample: 16",
                                               "Size: 10.09MB", "Average Bitrate: 1,411kbps"}));
}

TEST_F(Vitals, AnMp3FileShowsItsEncoder) {
  state.fileext = "mp3";
  state.info.channelmode = "Joint Stereo";
  state.info.compressor = "LAME3.100";
  state.info.xingquality = 78;
  state.info.lowpass = 195;
  state.info.origrate = "44KHz";
  // The bitrate leaves out the tag bytes: 1,436,000 bytes × 8 over 60 s is 191.5 kbps, shown as
  // 191. The whole 1,440,000 bytes give the 1.37MB size, which is 13% of 10.09MB.
  state.info.tagbytes = 4000;
  EXPECT_EQ(lines(), (std::vector<std::string>{
                         "Sample Rate: 44KHz", "Channels: 2 (Joint Stereo)", "Bits Per Sample: 16",
                         "Size: 1.37MB (13% of original)", "Original Size: 10.09MB", "Average Bitrate: 191kbps",
                         "Compressor: LAME3.100", "Quality: V2 (standard)", "Original Sample Rate: 44KHz",
                         "Lowpass Frequency: 19.5KHz"}));
}

TEST_F(Vitals, LameQualityMapsToItsPreset) {
  // Every expectation fits (100 − q) / 10 cut to a whole number: 78 gives 2.2, so V2. A value of
  // 100, 0 or above 100 gives no line.
  EXPECT_EQ(qualityLine(78), "Quality: V2 (standard)");
  EXPECT_EQ(qualityLine(80), "Quality: V2 (standard)");
  EXPECT_EQ(qualityLine(100), "");
  EXPECT_EQ(qualityLine(0), "");
  EXPECT_EQ(qualityLine(98), "Quality: V0 (extreme)");
  EXPECT_EQ(qualityLine(90), "Quality: V1");
  EXPECT_EQ(qualityLine(60), "Quality: V4 (medium)");
  EXPECT_EQ(qualityLine(10), "Quality: V9");
  EXPECT_EQ(qualityLine(150), "");
}

TEST_F(Vitals, PercentageAndLowpassKeepTheirFirstCharacters) {
  state.fileext = "mp3";
  const auto lineStartingWith = [&](std::string_view prefix) {
    for (const auto& l : lines()) {
      if (l.starts_with(prefix)) return l;
    }
    return std::string();
  };
  state.audio.samplecount = 1024 * 1024 / 4 * 8;  // an original of 8.00 MB
  state.audio.filelength = static_cast<std::int64_t>(0.7264 * 1024 * 1024);  // 0.73 MB: 9.125 %
  EXPECT_EQ(lineStartingWith("Size"), "Size: 0.73MB (9.% of original)");
  state.audio.filelength = 8 * 1024 * 1024;
  // 8 MB over an 8 MB original is 100 percent, which keeps only its first two characters, 10.
  EXPECT_EQ(lineStartingWith("Size"), "Size: 8MB (10% of original)");
  state.info.lowpass = 160;
  EXPECT_EQ(lineStartingWith("Lowpass"), "Lowpass Frequency: 16.0KHz");
  state.info.lowpass = 80;
  EXPECT_EQ(lineStartingWith("Lowpass"), "Lowpass Frequency: 80.KHz");
}

TEST_F(Vitals, LargeFilesNeverOverflow) {
  state.fileext = "flac";
  state.info.vendor = "libFLAC 1.4.2 20221022";
  state.audio.bitspersample = 24;
  state.audio.samplecount = 48000LL * 3600 * 2;  // two hours at 48 kHz
  state.audio.samplerate = 48000;
  // Three billion bytes do not fit a 32-bit int. 2 hours × 48,000 × 2 channels × 3 bytes is
  // 2,073,600,000 bytes, or 1977.54MB.
  state.audio.filelength = 3'000'000'000LL;
  const auto l = lines();
  // 2861.02 over 1977.54 is about 144 percent, of which the first two characters, 14, remain.
  EXPECT_EQ(l[3], "Size: 2861.02MB (14% of original)");
  EXPECT_EQ(l[4], "Original Size: 1977.54MB");
  // 3,000,000,000 bytes × 8 over 7200 s is 3,333,333 bits per second.
  EXPECT_EQ(l[5], "Average Bitrate: 3,333kbps");
  // A decoded original too small to show in megabytes divides nothing.
  state.audio.samplecount = 10;
  EXPECT_EQ(lines()[3], "Size: 2861.02MB (0% of original)");
}

TEST_F(Vitals, ApeVersionAndLevel) {
  state.fileext = "ape";
  state.info.apeversion = 3990;
  state.info.apelevel = "Extra High";
  const auto l = lines();
  EXPECT_EQ(l[l.size() - 2], "APE Version: 3.99");
  EXPECT_EQ(l.back(), "Compression Level: Extra High");
}

TEST(Cutoff, TheSharpestStepBelowTheQuietRows) {
  std::vector<double> rows(128, -40.0);
  for (int i = 0; i < 40; ++i) rows[static_cast<std::size_t>(i)] = -99.5;
  rows[40] = -97;  // a gentle step, then a sharp one
  rows[41] = -50;
  // At 48 kHz the 128 rows span 24 kHz at 187.5 Hz each, counted from the top, so row 40 is (128 −
  // 40) × 187.5 = 16,500 Hz. Row 40 is the last row before the jump from −97 to −50, not row 39
  // before the small rise from −99.5 to −97.
  const Cutoff c = detectCutoff(rows, 48000, kUs);
  EXPECT_EQ(c.row, 40);
  EXPECT_EQ(c.hz, 16500);
  EXPECT_EQ(c.caption, "16.5KHz");
  EXPECT_EQ(c.captionTop, 41);  // caption below the line

  rows.assign(128, -100.0);
  rows[61] = -100;
  rows[62] = -30;
  // Row 61 gives 67 × 187.5 = 12,562.5 Hz. This far down the caption sits 13 rows above the line,
  // at 48.
  const Cutoff low = detectCutoff(rows, 48000, kUs);
  EXPECT_EQ(low.row, 61);
  EXPECT_EQ(low.hz, 12563);  // 12562.5 rounds away from zero
  EXPECT_EQ(low.caption, "12.6KHz");
  EXPECT_EQ(low.captionTop, 48);  // caption above the line
}

TEST(Cutoff, ContentThatReachesTheTopGivesRowZero) {
  std::vector<double> rows(128, -60.0);
  // With no quiet rows at the top, the cutoff is the top row itself, the full 24 kHz half of the
  // rate.
  const Cutoff c = detectCutoff(rows, 48000, kUs);
  EXPECT_EQ(c.row, 0);
  EXPECT_EQ(c.caption, "24.0KHz");
  EXPECT_EQ(c.captionTop, 1);
  // The first row loud, the top three quiet on average: still row 0.
  rows[0] = -90;
  rows[1] = -100;
  rows[2] = -100;
  EXPECT_EQ(detectCutoff(rows, 48000, kUs).row, 0);
}

TEST(Cutoff, ARowOfZeroDecibelsIsSkippedNotDividedBy) {
  std::vector<double> rows(128, -100.0);
  rows[6] = -96;
  rows[7] = 0;
  // Row 7 at 0 dB is skipped, and the answer is row 5, the last −100 row before the −96 one.
  EXPECT_EQ(detectCutoff(rows, 44100, kUs).row, 5);
  std::vector<double> half(64, -100.0);  // the graph's half range
  EXPECT_EQ(detectCutoff(half, 44100, kUs).row, 0);
}

class Analyze : public StateFixture {};

TEST_F(Analyze, ShowsEverythingForARealFileAndTimesAddUp) {
  const auto wav = dir / "tone.wav";
  // sox writes 2 s of half-volume pink noise at 48 kHz, 16-bit mono, through a 12 kHz lowpass, so
  // the cutoff should land a little above 12 kHz.
  ASSERT_EQ(test::run("sox -R -n -r 48000 -b 16 -c 1 " + test::quote(wav) + " synth 2 pinknoise vol 0.5 sinc -12k"), 0);
  state.fileext = "wav";
  ASSERT_TRUE(shown(loadwav(wav.string(), state, host)));
  state.cutoffmarker = 1;
  const AnalysisResult r = analyze(wav.string(), state, host);
  ASSERT_TRUE(r.completed);
  EXPECT_EQ(host.vitals.front(), "Sample Rate: 48KHz");
  const auto label = [&](Label id) {
    for (const auto& [l, t] : host.labels) {
      if (l == id) return t;
    }
    return std::string("?");
  };
  EXPECT_EQ(label(Label::TopFrequency), "24KHz");
  EXPECT_EQ(label(Label::GraphHigh), "24KHz");
  EXPECT_EQ(label(Label::GraphLow), "12KHz");  // half range
  EXPECT_EQ(label(Label::Duration), "00:02");
  EXPECT_EQ(label(Label::FileName), "tone.wav");
  // The default magdepth shows half the range, 64 rows, which matches the 12KHz low label;
  // magdepth 1 below gives all 128.
  EXPECT_EQ(host.graph.size(), 64u);
  EXPECT_TRUE(host.marker.visible);
  EXPECT_GE(r.cutoff.hz, 12000);
  EXPECT_LE(r.cutoff.hz, 13500);
  EXPECT_EQ(host.marker.caption, r.cutoff.caption);
  EXPECT_EQ(host.timing, "Execution Time: Load " + std::to_string(r.loadMs) + "ms / Analysis " +
                             std::to_string(r.analysisMs) + "ms / Total " + std::to_string(r.loadMs + r.analysisMs) +
                             "ms");
  EXPECT_EQ(host.events.back(), "frameoff");
  EXPECT_EQ(host.progress.back(), 100);
  EXPECT_EQ(state.audio.samplecount, 96001);

  state.magdepth = 1;
  // Resetting the host makes the second run's graph count on its own.
  host = {};
  analyze(wav.string(), state, host);
  EXPECT_EQ(host.graph.size(), 128u);
}

TEST_F(Analyze, AClosingWindowStopsBeforeAndAfter) {
  // With the flag already set, analyze returns not completed, and the only event recorded is
  // unload.
  state.cancelflag = true;
  const AnalysisResult r = analyze("x.wav", state, host);
  EXPECT_FALSE(r.completed);
  EXPECT_EQ(host.events, std::vector<std::string>{"unload"});
}

}  // namespace
}  // namespace sonavue

/*
 * Checks the text lines shown for a file's vitals, the LAME quality presets, and cutoff detection
 * over rows of decibel levels, then runs a whole open-and-analyse pass on a generated file. The
 * `Vitals` fixture starts from a 44.1 kHz, 16-bit stereo file of one minute plus one frame.
 * `format()` takes the route and header reader from the format table, and each test changes fields
 * before comparing the lines.
 */
#include "analysis/Analyse.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/CutoffDetection.h"
#include "present/FormatTexts.h"
#include "present/ShownTexts.h"
#include "support/SampleMaking.h"
#include "support/StateFixture.h"
#include "support/Tools.h"

namespace sonavue {
namespace {

using test::StateFixture;
// The tests expect this locale to group thousands with commas and use a dot for decimals, as in
// "1,411kbps".
const NumericLocale kUs;

class Vitals : public ::testing::Test {
 protected:
  Vitals() {
    audio.samplerate = 44100;
    audio.channels = 2;
    audio.bitspersample = 16;
    audio.samplecount = 44100 * 60 + 1;
    audio.filelength = 1'440'000;
  }
  void format(std::string_view extension) {
    route = formatOf(extension)->route;
    reader = formatOf(extension)->reader;
  }
  std::vector<std::string> lines() { return vitalsLines(audio, info, route, kUs); }
  AudioFacts audio;
  FileInfo info;
  Route route = Route::Wav;
  HeaderReader reader = HeaderReader::None;
};

TEST_F(Vitals, AWavFileHasOneSizeLine) {
  format("wav");
  audio.filelength = 10'584'044;
  // 10,584,044 bytes is 10.09 MiB. Times 8 bits over 60 seconds, it gives about 1,411,206 bps,
  // shown as 1,411kbps.
  EXPECT_EQ(lines(), (std::vector<std::string>{"Sample Rate: 44KHz", "Channels: 2", "Bits Per Sample: 16",
                                               "Size: 10.09MB", "Average Bitrate: 1,411kbps"}));
}

TEST_F(Vitals, AnMp3FileShowsItsEncoder) {
  format("mp3");
  Mp3Details& mp3 = info.of<Mp3Details>();
  mp3.channelmode = "Joint Stereo";
  mp3.compressor = "LAME3.100";
  mp3.xingquality = 78;
  mp3.lowpass = 195;
  mp3.origrate = "44KHz";
  info.tagbytes = 4000;
  // The original is 2,646,001 frames of 4 bytes, which is 10.09MB, and 1,440,000 bytes against it
  // is 13.6%, shown as 13. The bitrate leaves out the tag: (1,440,000 - 4000) * 8 / 60 gives
  // 191kbps. A lowpass of 195 shows as 19.5KHz.
  EXPECT_EQ(lines(), (std::vector<std::string>{
                         "Sample Rate: 44KHz", "Channels: 2 (Joint Stereo)", "Bits Per Sample: 16",
                         "Size: 1.37MB (13% of original)", "Original Size: 10.09MB", "Average Bitrate: 191kbps",
                         "Compressor: LAME3.100", "Quality: V2 (standard)", "Original Sample Rate: 44KHz",
                         "Lowpass Frequency: 19.5KHz"}));
}

TEST_F(Vitals, LameQualityMapsToItsPreset) {
  EXPECT_EQ(qualityLine(78), "Quality: V2 (standard)");
  EXPECT_EQ(qualityLine(80), "Quality: V2 (standard)");
  // At 0, and at 100 and above, no quality line is shown.
  EXPECT_EQ(qualityLine(100), "");
  EXPECT_EQ(qualityLine(0), "");
  EXPECT_EQ(qualityLine(98), "Quality: V0 (extreme)");
  EXPECT_EQ(qualityLine(90), "Quality: V1");
  EXPECT_EQ(qualityLine(60), "Quality: V4 (medium)");
  EXPECT_EQ(qualityLine(10), "Quality: V9");
  EXPECT_EQ(qualityLine(150), "");
}

TEST_F(Vitals, PercentageAndLowpassKeepTheirFirstCharacters) {
  format("mp3");
  const auto lineStartingWith = [&](std::string_view prefix) {
    for (const auto& l : lines()) {
      if (l.starts_with(prefix)) return l;
    }
    return std::string();
  };
  // 2,097,152 stereo 16-bit frames of 4 bytes each make 8 MiB.
  audio.samplecount = 1024 * 1024 / 4 * 8;  // an original of 8.00 MB
  audio.filelength = static_cast<std::int64_t>(0.7264 * 1024 * 1024);  // 0.73 MB: 9.125 %
  EXPECT_EQ(lineStartingWith("Size"), "Size: 0.73MB (9.% of original)");
  audio.filelength = 8 * 1024 * 1024;
  // The percentage keeps its first two characters: 9.125 shows as "9." and 100 as "10".
  EXPECT_EQ(lineStartingWith("Size"), "Size: 8MB (10% of original)");
  info.of<Mp3Details>().lowpass = 160;
  EXPECT_EQ(lineStartingWith("Lowpass"), "Lowpass Frequency: 16.0KHz");
  info.of<Mp3Details>().lowpass = 80;
  EXPECT_EQ(lineStartingWith("Lowpass"), "Lowpass Frequency: 80.KHz");
}

TEST_F(Vitals, LargeFilesNeverOverflow) {
  format("flac");
  info.of<FlacDetails>().vendor = "libFLAC 1.4.2 20221022";
  audio.bitspersample = 24;
  audio.samplecount = 48000LL * 3600 * 2;  // two hours at 48 kHz
  audio.samplerate = 48000;
  audio.filelength = 3'000'000'000LL;
  const auto l = lines();
  // 3e9 bytes is 2861.02 MiB, and 7200 s of 24-bit stereo is 2,073,600,000 bytes, or 1977.54 MiB.
  // 144% cut to two characters gives "14". 3e9 * 8 / 7200 gives 3,333kbps. These products pass 32
  // bits.
  EXPECT_EQ(l[3], "Size: 2861.02MB (14% of original)");
  EXPECT_EQ(l[4], "Original Size: 1977.54MB");
  EXPECT_EQ(l[5], "Average Bitrate: 3,333kbps");
  // A decoded original too small to show in megabytes divides nothing.
  audio.samplecount = 10;
  EXPECT_EQ(lines()[3], "Size: 2861.02MB (0% of original)");
}

TEST_F(Vitals, ApeVersionAndLevel) {
  format("ape");
  info.of<ApeDetails>().apeversion = 3990;
  info.of<ApeDetails>().apelevel = "Extra High";
  const auto l = lines();
  // Version 3990 shows as 3.99.
  EXPECT_EQ(l[l.size() - 2], "APE Version: 3.99");
  EXPECT_EQ(l.back(), "Compression Level: Extra High");
}

TEST(Cutoff, TheSharpestStepBelowTheQuietRows) {
  std::vector<double> rows(128, -40.0);
  for (int i = 0; i < 40; ++i) rows[static_cast<std::size_t>(i)] = -99.5;
  rows[40] = -97;  // a gentle step, then a sharp one
  rows[41] = -50;
  const Cutoff c = detectCutoff(rows, 48000);
  EXPECT_EQ(c.row, 40);
  // With 128 rows across 24 kHz, row 40 stands for 24000 * 88 / 128 = 16500 Hz.
  EXPECT_EQ(c.hz, 16500);
  EXPECT_DOUBLE_EQ(cutoffKiloHertz(c, 48000), 16.5);
  EXPECT_EQ(c.captionTop, 41);  // caption below the line

  rows.assign(128, -100.0);
  rows[61] = -100;
  rows[62] = -30;
  const Cutoff low = detectCutoff(rows, 48000);
  EXPECT_EQ(low.row, 61);
  // Row 61 stands for 24000 * 67 / 128 = 12562.5 Hz.
  EXPECT_EQ(low.hz, 12563);  // 12562.5 rounds away from zero, as the number formatter rounds
  EXPECT_EQ(low.captionTop, 48);  // caption above the line
}

TEST(Cutoff, ContentThatReachesTheTopGivesRowZero) {
  std::vector<double> rows(128, -60.0);
  const Cutoff c = detectCutoff(rows, 48000);
  EXPECT_EQ(c.row, 0);
  // Row 0 stands for the full 24 kHz, half the 48 kHz rate.
  EXPECT_EQ(c.hz, 24000);
  EXPECT_EQ(c.captionTop, 1);
  // The first row loud, the top three quiet on average: still row 0.
  rows[0] = -90;
  rows[1] = -100;
  rows[2] = -100;
  EXPECT_EQ(detectCutoff(rows, 48000).row, 0);
}

TEST(Cutoff, ARowOfZeroDecibelsIsSkippedNotDividedBy) {
  std::vector<double> rows(128, -100.0);
  rows[6] = -96;
  rows[7] = 0;
  EXPECT_EQ(detectCutoff(rows, 44100).row, 5);
  std::vector<double> half(64, -100.0);  // the graph's half range
  EXPECT_EQ(detectCutoff(half, 44100).row, 0);
}

class Analyze : public StateFixture {};

TEST_F(Analyze, GivesTheDesignedTextsForARealFileAndTimesAddUp) {
  const auto wav = dir / "tone.wav";
  // Two seconds of mono pink noise at 48 kHz, low-passed near 12 kHz, which is why the cutoff is
  // expected between 12 and 13.5 kHz.
  ASSERT_EQ(test::run("sox -R -n -r 48000 -b 16 -c 1 " + test::quote(wav) + " synth 2 pinknoise vol 0.5 sinc -12k"), 0);
  const OpenResult r = openFile(wav.string(), OpenOptions{}, progress);
  ASSERT_TRUE(r.analysis);
  const ShownTexts texts = shownTexts(makeReport(r, 0), kUs);
  EXPECT_EQ(texts.vitals.front(), "Sample Rate: 48KHz");
  EXPECT_EQ(texts.labels.topFrequency, "24KHz");
  EXPECT_EQ(texts.labels.graphHigh, "24KHz");
  EXPECT_EQ(texts.labels.graphLow, "12KHz");  // half range
  EXPECT_EQ(shownTexts(makeReport(r, 1), kUs).labels.graphLow, "0KHz");
  EXPECT_EQ(texts.labels.duration, "00:02");
  EXPECT_EQ(texts.labels.fileName, "tone.wav");
  const Analysis& a = *r.analysis;
  // The default settings give 64 rows; `AnalysisSettings{1, 0}` below gives 128.
  EXPECT_EQ(a.rowlevel.size(), 64u);
  EXPECT_GE(a.cutoff.hz, 12000);
  EXPECT_LE(a.cutoff.hz, 13500);
  EXPECT_NEAR(std::stod(texts.cutoffCaption), a.cutoff.hz / 1000.0, 0.05);
  EXPECT_TRUE(texts.cutoffCaption.ends_with("KHz"));
  EXPECT_EQ(texts.timing, "Execution Time: Load " + std::to_string(a.loadMs) + "ms / Analysis " +
                              std::to_string(a.analysisMs) + "ms / Total " + std::to_string(a.loadMs + a.analysisMs) +
                              "ms");
  EXPECT_EQ(progress.values.back(), 100);
  EXPECT_EQ(r.audio.samplecount, 96001);

  progress = {};
  const auto full = analyse(r.audio, AnalysisSettings{1, 0}, progress, 0);
  ASSERT_TRUE(full);
  EXPECT_EQ(full->rowlevel.size(), 128u);
  // The same levels with the quarters on threads of their own.
  const auto threaded = analyse(r.audio, AnalysisSettings{1, 1}, progress, 0);
  EXPECT_EQ(threaded->levels.levels, full->levels.levels);
  EXPECT_EQ(threaded->rowlevel, full->rowlevel);
}

TEST_F(Analyze, AnAnalysisThatIsCancelledGivesNothing) {
  DecodedAudio audio;
  audio.samples = test::samplesOf(std::vector<double>(100000, 0.1));
  audio.samplecount = 100000;
  audio.samplerate = 44100;
  // A progress that asks to cancel at its first report makes `analyse` return nothing.
  progress.cancelWhen = [](const test::RecordingProgress&) { return true; };
  EXPECT_FALSE(analyse(audio, AnalysisSettings{}, progress, 0));
}

}  // namespace
}  // namespace sonavue

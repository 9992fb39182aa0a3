// The command-line tool, run as a user would run it.
#include <gtest/gtest.h>

#include <cstdio>
#include <nlohmann/json.hpp>

#include <QImage>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "analysis/BmpWriter.h"
#include "export/PictureFile.h"
#include "cli/CliOptions.h"
#include "platform/ByteNames.h"
#include "support/TempDir.h"
#include "support/Tools.h"
#include "support/WavBuilder.h"

namespace sonavue {
namespace {

using namespace test;

using CliRun = Captured;

CliRun runCli(const std::string& args) { return capture(std::string(SONAVUE_CLI) + " " + args + " 2>/dev/null"); }

class SonavueCli : public ::testing::Test {
 protected:
  TempDir dir;
  void makeWav(const std::filesystem::path& path, const std::string& synth) {
    std::filesystem::create_directories(path.parent_path());
    ASSERT_EQ(run("sox -R -n -r 44100 -b 16 -c 2 " + quote(path) + " synth " + synth), 0);
  }

  // Each file of `set` judged quick and whole (JSON, `-j 2`), by its name, in the reports' order.
  struct QuickAndWhole {
    std::string name;
    nlohmann::json quick, whole;
  };
  std::vector<QuickAndWhole> judgedQuickAndWhole(const std::filesystem::path& set) {
    const CliRun quick = runCli("--quick --json -j 2 " + quote(set));
    const CliRun whole = runCli("--verdict --json -j 2 " + quote(set));
    EXPECT_EQ(quick.lines.size(), whole.lines.size());
    std::vector<QuickAndWhole> judged;
    for (std::size_t i = 0; i < std::min(quick.lines.size(), whole.lines.size()); ++i) {
      auto q = nlohmann::json::parse(quick.lines[i]);
      const std::string name = std::filesystem::path(q["file"].get<std::string>()).filename().string();
      judged.push_back({name, std::move(q), nlohmann::json::parse(whole.lines[i])});
    }
    return judged;
  }
};

TEST_F(SonavueCli, AFolderGivesOneLinePerFileAndABadFileDoesNotStopTheRest) {
  makeWav(dir / "music" / "b.wav", "1 pinknoise vol 0.5 sinc -16k");
  makeWav(dir / "music" / "sub" / "c.wav", "1 sine 440");
  writeFile(dir / "music" / "a.wav", "RIFF too short");
  writeFile(dir / "music" / "notes.txt", "not audio");
  ASSERT_EQ(run("ffmpeg -v error -y -i " + quote(dir / "music" / "b.wav") + " -c:a wavpack " + quote(dir / "music" / "d.wv")), 0);
  const CliRun r = runCli("--json " + quote(dir / "music"));
  EXPECT_EQ(r.status, 1);
  ASSERT_EQ(r.lines.size(), 4u);
  EXPECT_TRUE(nlohmann::json::parse(r.lines[2])["ok"]);  // d.wv, a format of the table
  const auto a = nlohmann::json::parse(r.lines[0]);
  const auto b = nlohmann::json::parse(r.lines[1]);
  const auto c = nlohmann::json::parse(r.lines[3]);
  EXPECT_TRUE(a["file"].get<std::string>().ends_with("music/a.wav"));
  EXPECT_FALSE(a["ok"]);
  EXPECT_EQ(a["error"]["title"], "Failed to open file");
  EXPECT_EQ(a["error"]["message"], "WAV header not complete. Not a vaild WAV");
  EXPECT_TRUE(b["ok"]);
  EXPECT_TRUE(b["error"].is_null());
  EXPECT_EQ(b["vitals"][0], "Sample Rate: 44KHz");
  EXPECT_EQ(b["schema"], 3);
  EXPECT_EQ(b["metadata"]["schema"], 3);
  EXPECT_EQ(b["labels"]["fileName"], "b.wav");
  EXPECT_EQ(b["labels"]["topFrequency"], "22KHz");
  EXPECT_EQ(b["labels"]["duration"], "00:01");
  EXPECT_EQ(b["labels"]["graphHigh"], "22KHz");
  EXPECT_EQ(b["labels"]["graphLow"], "11KHz");
  // Schema 1's widget names stay readable for one release.
  EXPECT_EQ(b["labels"]["Label16"], "b.wav");
  EXPECT_EQ(b["labels"]["Label6"], "22KHz");
  EXPECT_EQ(b["samplecount"], 44101);
  EXPECT_EQ(b["ncols"], 796);  // the last frames of a short file do not fit
  EXPECT_EQ(b["hop"], 55);
  EXPECT_EQ(b["rowlevel"].size(), 64u);
  EXPECT_GT(b["cutoffrow"].get<int>(), 20);
  EXPECT_EQ(b["cutoffcaption"].get<std::string>().substr(0, 2), "16");
  EXPECT_TRUE(c["file"].get<std::string>().ends_with("sub/c.wav"));
  EXPECT_TRUE(c["ok"]);
  EXPECT_FALSE(std::filesystem::exists(dir / "config")) << "the tool writes no settings";
}

// Every format FFmpeg decodes for us, each file on its own run as a user runs
// it: the run ends cleanly too (FFmpeg's libraries, and what they pulled in,
// stay loaded until the exit).
TEST_F(SonavueCli, EveryFfmpegFormatIsReadAndTheToolEndsCleanly) {
  makeWav(dir / "src.wav", "1 pinknoise vol 0.5");
  for (const auto& [name, codec] : {std::pair{"a.wv", "wavpack"}, {"b.m4a", "alac"}, {"c.tta", "tta"},
                                    {"d.ogg", "libvorbis"}, {"e.opus", "libopus"}, {"f.m4a", "aac"}, {"g.wma", "wmav2"}}) {
    ASSERT_EQ(run("ffmpeg -v error -y -i " + quote(dir / "src.wav") + " -c:a " + codec + " " + quote(dir / name)), 0);
    const CliRun r = runCli("--json " + quote(dir / name));
    EXPECT_EQ(r.status, 0) << name;
    ASSERT_EQ(r.lines.size(), 1u) << name;
    EXPECT_TRUE(nlohmann::json::parse(r.lines[0])["ok"]) << name;
  }
}

TEST_F(SonavueCli, TextReportAndPictures) {
  makeWav(dir / "one.wav", "1 pinknoise vol 0.5");
  const CliRun text = runCli("--magdepth 1 --threading 1 --bmp " + quote(dir / "one.bmp") + " --png " +
                             quote(dir / "one.png") + " " + quote(dir / "one.wav"));
  EXPECT_EQ(text.status, 0);
  ASSERT_GE(text.lines.size(), 6u);
  EXPECT_EQ(text.lines[0], "== " + (dir / "one.wav").string());
  EXPECT_EQ(text.lines[1], "Sample Rate: 44KHz");
  const auto picture = decodeBmp24(readFile(dir / "one.bmp"));
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->width(), 800);
  EXPECT_EQ(picture->height(), 128);
  // The PNG, written by Qt's image writer, holds the same pixels.
  const Captured type = capture("file -b " + quote(dir / "one.png"));
  ASSERT_FALSE(type.lines.empty());
  EXPECT_TRUE(type.lines[0].starts_with("PNG image data, 800 x 128")) << type.lines[0];
  const QImage png(QString::fromStdString((dir / "one.png").string()));
  EXPECT_TRUE(png.convertToFormat(QImage::Format_RGB32) == imageOf(*picture));

  makeWav(dir / "two.wav", "1 sine 1000");
  const CliRun several = runCli("-j 2 --json --bmp " + quote(dir / "pictures") + " --png " + quote(dir / "pngs") + " " +
                                quote(dir / "one.wav") + " " + quote(dir / "two.wav"));
  EXPECT_EQ(several.status, 0);
  EXPECT_TRUE(decodeBmp24(readFile(dir / "pictures" / "one.wav.bmp")));
  EXPECT_TRUE(decodeBmp24(readFile(dir / "pictures" / "two.wav.bmp")));
  EXPECT_FALSE(QImage(QString::fromStdString((dir / "pngs" / "two.wav.png").string())).isNull());
}

TEST_F(SonavueCli, CompressedFilesShowTheirEncoder) {
  makeWav(dir / "src.wav", "2 pinknoise vol 0.5 sinc -16k");
  ASSERT_EQ(run("lame --quiet -V4 " + quote(dir / "src.wav") + " " + quote(dir / "v0.mp3")), 0);
  ASSERT_EQ(run("sox " + quote(dir / "src.wav") + " -b 24 " + quote(dir / "src24.wav")), 0);
  ASSERT_EQ(run("flac -s -f -o " + quote(dir / "src24.flac") + " " + quote(dir / "src24.wav")), 0);
  const CliRun r = runCli("--json " + quote(dir / "v0.mp3") + " " + quote(dir / "src24.flac"));
  EXPECT_EQ(r.status, 0);
  ASSERT_EQ(r.lines.size(), 2u);
  const auto mp3 = nlohmann::json::parse(r.lines[0]);
  EXPECT_TRUE(mp3["ok"]);
  const auto vitals = mp3["vitals"].get<std::vector<std::string>>();
  EXPECT_NE(std::find(vitals.begin(), vitals.end(), "Quality: V4 (medium)"), vitals.end());
  EXPECT_NE(std::find(vitals.begin(), vitals.end(), "Compressor: LAME3.100"), vitals.end());
  EXPECT_EQ(mp3["metadata"]["xingquality"], 100 - 10 * 4);  // LAME writes 100 - 10 V
  const auto flac = nlohmann::json::parse(r.lines[1]);
  EXPECT_TRUE(flac["ok"]);
  EXPECT_EQ(flac["bitspersample"], 24);
  EXPECT_EQ(flac["samplecount"], 2 * 44100 + 1);
}

// No APE encoder is packaged for Debian: APE files come from the corpus.
TEST_F(SonavueCli, AnApeFileShowsItsLevel) {
  SKIP_WITHOUT_CORPUS();
  const CliRun r = runCli("--json " + quote(corpus() / "ape" / "ombs_sine_24s_c2000.ape"));
  EXPECT_EQ(r.status, 0);
  ASSERT_EQ(r.lines.size(), 1u);
  const auto ape = nlohmann::json::parse(r.lines[0]);
  EXPECT_TRUE(ape["ok"]);
  ASSERT_TRUE(ape["vitals"].is_array() && !ape["vitals"].empty()) << r.lines[0];
  EXPECT_EQ(ape["vitals"].back(), "Compression Level: Normal");
}

std::vector<std::string> splitCsv(const std::string& line) {
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (const char c : line) {
    if (c == '"') {
      quoted = !quoted;
    } else if (c == ',' && !quoted) {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  return fields;
}

// A small labelled set made with the reference encoders, judged as a batch.
TEST_F(SonavueCli, VerdictsOverAFolderAsCsvInInputOrderWithASummary) {
  const auto set = dir / "set";
  const auto src = dir / "src.wav";
  std::filesystem::create_directories(set);
  // The rate before -n: made at 44.1 kHz, not resampled from sox's 48 kHz (which leaves a wall at 21 kHz).
  ASSERT_EQ(run("sox -R -r 44100 -c 2 -n -b 16 " + quote(src) + " synth 8 pinknoise vol 0.5"), 0);
  const auto wav = dir / "tones.wav";
  ASSERT_EQ(run("sox -R -r 44100 -c 2 -n -b 16 " + quote(wav) +
                " synth 0.5 sine 440 sine 660 fade 0 0.5 0.45 repeat 15"), 0);
  const auto ff = [&](const std::string& in, const std::string& args, const std::string& out) {
    return run("ffmpeg -v error -y -i " + quote(in) + " " + args + " " + quote(out));
  };
  ASSERT_EQ(run("flac -s -f -o " + quote(set / "a-lossless.flac") + " " + quote(src)), 0);
  ASSERT_EQ(run("lame --quiet -b 128 " + quote(src) + " " + quote(dir / "128.mp3")), 0);
  ASSERT_EQ(ff((dir / "128.mp3").string(), "", (set / "b-mp3-128.flac").string()), 0);
  ASSERT_EQ(run("lame --quiet -b 320 " + quote(src) + " " + quote(dir / "320.mp3")), 0);
  ASSERT_EQ(ff((dir / "320.mp3").string(), "", (set / "c-mp3-320.wav").string()), 0);
  ASSERT_EQ(ff(src.string(), "-c:a aac", (dir / "aac.m4a").string()), 0);
  ASSERT_EQ(ff((dir / "aac.m4a").string(), "", (set / "d-aac.wav").string()), 0);
  ASSERT_EQ(ff(src.string(), "-c:a libopus", (dir / "opus.opus").string()), 0);
  ASSERT_EQ(ff((dir / "opus.opus").string(), "", (set / "e-opus.wav").string()), 0);
  ASSERT_EQ(run("sox " + quote(src) + " -r 96000 -b 24 " + quote(set / "f-upsampled.flac")), 0);
  ASSERT_EQ(run("flac -s -f -o " + quote(set / "g-tones.flac") + " " + quote(wav)), 0);
  ASSERT_EQ(run("lame --quiet -b 192 " + quote(src) + " " + quote(set / "h-mp3-192.mp3")), 0);

  const std::string cli = std::string(SONAVUE_CLI) + " --verdict --format csv ";
  const CliRun two = capture(cli + "-j 2 " + quote(set) + " 2>" + quote(dir / "stderr.txt"));
  EXPECT_EQ(two.status, 0);
  ASSERT_EQ(two.lines.size(), 9u);
  EXPECT_EQ(two.lines[0],
            "file,ok,error,verdict,confidence,cutoff_hz,source,drop_db,width_hz,samplerate,channels,bits,duration_s,"
            "encoder");
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"a-lossless.flac", "lossless"}, {"b-mp3-128.flac", "lossy"}, {"c-mp3-320.wav", "lossy"},
      {"d-aac.wav", "lossy"},          {"e-opus.wav", "lossy"},     {"f-upsampled.flac", "upsampled"},
      {"g-tones.flac", "inconclusive"}, {"h-mp3-192.mp3", "lossy"}};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const auto row = splitCsv(two.lines[i + 1]);
    ASSERT_EQ(row.size(), 14u) << two.lines[i + 1];
    EXPECT_TRUE(row[0].ends_with(expected[i].first)) << row[0];
    EXPECT_EQ(row[1], "yes");
    EXPECT_EQ(row[3], expected[i].second) << row[0];
  }
  EXPECT_EQ(splitCsv(two.lines[2])[6], "an MP3 around 128 kbps, or AAC/Vorbis at a similar rate");
  EXPECT_TRUE(splitCsv(two.lines[8])[6].starts_with("MP3 ")) << two.lines[8];
  EXPECT_TRUE(splitCsv(two.lines[8])[6].ends_with(" kbps (the file itself)")) << two.lines[8];
  EXPECT_EQ(splitCsv(two.lines[8])[13], "LAME3.100");
  EXPECT_EQ(readFile(dir / "stderr.txt"), "8 files: 1 lossless, 5 lossy, 1 upsampled, 1 inconclusive\n");
  // One worker or two, the same rows.
  EXPECT_EQ(capture(cli + "-j1 " + quote(set) + " 2>/dev/null").lines, two.lines);

  // For scripts: a class to fail on.
  EXPECT_EQ(runCli("--fail-on lossy -j 2 " + quote(set)).status, 3);
  EXPECT_EQ(runCli("--fail-on lossy " + quote(set / "a-lossless.flac")).status, 0);

  const CliRun json = runCli("--json --verdict " + quote(set / "b-mp3-128.flac"));
  ASSERT_EQ(json.lines.size(), 1u);
  const auto verdict = nlohmann::json::parse(json.lines[0])["verdict"];
  EXPECT_EQ(verdict["class"], "lossy");
  EXPECT_EQ(verdict["confidence"], 1.0);
  EXPECT_NEAR(verdict["cutoffhz"].get<double>(), 16500, 500);
  EXPECT_EQ(verdict["source"], "an MP3 around 128 kbps, or AAC/Vorbis at a similar rate");
  // The values beside the texts: the source and each reason as objects.
  EXPECT_EQ(verdict["source_value"]["kind"], "lowpass");
  EXPECT_NEAR(verdict["source_value"]["cutoffhz"].get<double>(), 16500, 500);
  EXPECT_EQ(verdict["reason_values"][0]["kind"], "wall");
  EXPECT_EQ(verdict["reason_values"][0]["count"], 2);
  ASSERT_EQ(verdict["segments"].size(), 2u);
  EXPECT_NEAR(verdict["segments"][1]["end_s"].get<double>(), 8.0, 0.001);
  EXPECT_TRUE(verdict["segments"][0]["agrees"]);
  EXPECT_TRUE(verdict["reasons"][0].get<std::string>().starts_with("2 of 2 segments cut at "));
  // Without --verdict the designed report stays as it was.
  EXPECT_FALSE(nlohmann::json::parse(runCli("--json " + quote(set / "b-mp3-128.flac")).lines[0]).contains("verdict"));
}

// However the decoded PCM is kept, losslessly, the verdict is the same.
TEST_F(SonavueCli, TheSamePcmInEveryLosslessContainerGetsTheSameVerdict) {
  makeWav(dir / "src.wav", "6 pinknoise vol 0.5");
  std::filesystem::create_directories(dir / "set");
  ASSERT_EQ(run("lame --quiet -V 2 " + quote(dir / "src.wav") + " " + quote(dir / "t.mp3")), 0);
  ASSERT_EQ(run("lame --quiet --decode " + quote(dir / "t.mp3") + " " + quote(dir / "set" / "a.wav")), 0);
  for (const std::string name : {"b.flac", "c.wv", "d.m4a", "e.tta"}) {
    const std::string codec = name == "b.flac" ? "flac" : name == "c.wv" ? "wavpack" : name == "d.m4a" ? "alac" : "tta";
    ASSERT_EQ(run("ffmpeg -v error -y -i " + quote(dir / "set" / "a.wav") + " -c:a " + codec + " " + quote(dir / "set" / name)), 0);
  }
  const CliRun r = runCli("--verdict --format csv " + quote(dir / "set"));
  ASSERT_EQ(r.lines.size(), 6u);
  const auto verdictOf = [&](std::size_t row) {
    const auto fields = splitCsv(r.lines[row]);
    return std::vector<std::string>(fields.begin() + 3, fields.begin() + 9);
  };
  EXPECT_EQ(verdictOf(1)[0], "lossy");
  for (std::size_t row = 2; row <= 5; ++row) EXPECT_EQ(verdictOf(row), verdictOf(1)) << r.lines[row];
}

TEST_F(SonavueCli, AResultsStoreGivesTheSameReportsAndJudgesOnlyFilesThatChanged) {
  const auto a = dir / "set" / "a.wav";
  const auto b = dir / "set" / "b.wav";
  makeWav(a, "4 pinknoise vol 0.5");
  makeWav(b, "4 pinknoise vol 0.5 sinc -16k");
  const std::string store = "--db=" + quote(dir / "cache" / "results.db") + " --verdict --json -j 2 " + quote(dir / "set");
  const auto withoutTimes = [](const std::string& line) {
    auto j = nlohmann::json::parse(line);
    for (const char* key : {"load_ms", "analysis_ms", "timing"}) j.erase(key);
    return j;
  };
  const CliRun plain = runCli("--verdict --json " + quote(dir / "set"));
  const CliRun first = runCli(store);
  ASSERT_EQ(first.lines.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) EXPECT_EQ(withoutTimes(first.lines[i]), withoutTimes(plain.lines[i]));
  EXPECT_EQ(runCli(store).lines, first.lines);  // every report from the store, times and all

  // a changes its content but not its size or time (so it is taken as it was); b is written anew.
  const auto aTime = std::filesystem::last_write_time(a);
  makeWav(a, "4 pinknoise vol 0.5 sinc -11k");
  std::filesystem::last_write_time(a, aTime);
  makeWav(b, "4 pinknoise vol 0.5 sinc -11k");
  const CliRun third = runCli(store);
  ASSERT_EQ(third.lines.size(), 2u);
  EXPECT_EQ(third.lines[0], first.lines[0]);
  EXPECT_NEAR(nlohmann::json::parse(third.lines[1])["verdict"]["cutoffhz"].get<double>(), 11000, 500);
  // --rescan judges every file again.
  const auto rescanned = nlohmann::json::parse(runCli("--rescan " + store).lines[0]);
  EXPECT_EQ(rescanned["verdict"]["class"], "lossy");
}

TEST_F(SonavueCli, VerifyFindsCutAndCorruptFilesAndPassesWholeOnes) {
  const auto src = dir / "src.wav";
  makeWav(src, "12 pinknoise vol 0.5");
  const auto set = dir / "set";
  std::filesystem::create_directories(set);
  ASSERT_EQ(run("flac -s -f -o " + quote(set / "whole.flac") + " " + quote(src)), 0);
  ASSERT_EQ(run("lame --quiet -V2 " + quote(src) + " " + quote(set / "whole.mp3")), 0);
  ASSERT_EQ(run("ffmpeg -v error -y -i " + quote(src) + " -c:a wavpack " + quote(set / "whole.wv")), 0);
  std::filesystem::copy_file(src, set / "whole.wav");
  const auto cut = [&](const char* name) {
    const std::string bytes = readFile(set / (std::string("whole.") + name));
    writeFile(set / (std::string("cut.") + name), bytes.substr(0, bytes.size() * 2 / 3));
  };
  for (const char* name : {"flac", "mp3", "wv", "wav"}) cut(name);
  std::string flipped = readFile(set / "whole.flac");
  for (std::size_t i = flipped.size() / 2; i < flipped.size() / 2 + 4; ++i) flipped[i] = '\x55';
  writeFile(set / "flipped.flac", flipped);

  const std::string verify = "--db=" + quote(dir / "results.db") + " --verify --json -j 2 " + quote(set);
  const CliRun r = runCli(verify);
  std::map<std::string, nlohmann::json> integrity;
  for (const std::string& line : r.lines) {
    const auto j = nlohmann::json::parse(line);
    integrity[std::filesystem::path(j["file"].get<std::string>()).filename().string()] = j["integrity"];
  }
  ASSERT_EQ(integrity.size(), 9u);
  for (const char* whole : {"whole.flac", "whole.mp3", "whole.wv", "whole.wav"}) {
    EXPECT_TRUE(integrity[whole]["ok"]) << whole << ": " << integrity[whole]["text"];
  }
  EXPECT_EQ(integrity["whole.flac"]["checksum"], "matches");
  const auto kinds = [&](const char* name) {
    std::set<std::string> found;
    for (const auto& f : integrity[name]["findings"]) found.insert(f["kind"].get<std::string>());
    return found;
  };
  for (const char* name : {"cut.flac", "cut.mp3", "cut.wv", "cut.wav"}) EXPECT_TRUE(kinds(name).contains("shorter")) << name;
  EXPECT_TRUE(kinds("cut.flac").contains("checksum_differs"));
  EXPECT_EQ(kinds("flipped.flac"), (std::set<std::string>{"decode_errors", "checksum_differs"}));
  EXPECT_TRUE(integrity["cut.wav"]["text"].get<std::string>().starts_with("damaged: the audio ends at 0:0"));

  // The store keeps the full check: a plain run takes it from there; the CSV gains its column.
  EXPECT_EQ(runCli("--db=" + quote(dir / "results.db") + " --json -j 2 " + quote(set)).lines, r.lines);
  const CliRun csv = runCli("--verify --format csv " + quote(set / "cut.wav"));
  ASSERT_EQ(csv.lines.size(), 2u);
  EXPECT_TRUE(csv.lines[0].ends_with(",encoder,integrity"));
  EXPECT_TRUE(csv.lines[1].ends_with(",\"damaged: the audio ends at 0:08.0, the header says 0:12; "
                                     "the file ends inside its last sample frame\"")) << csv.lines[1];
}

TEST_F(SonavueCli, QuickJudgesLongFilesFromWindowsAndShortOnesWhole) {
  // Two minutes: long enough for windows. Pink noise cut at 16 kHz, and the same unfiltered.
  const auto set = dir / "quick";
  makeWav(set / "cut.wav", "120 pinknoise vol 0.5 sinc -16k");
  makeWav(set / "full.wav", "120 pinknoise vol 0.5");
  makeWav(set / "short.wav", "20 pinknoise vol 0.5 sinc -16k");
  ASSERT_EQ(run("flac -s -f -o " + quote(set / "full.flac") + " " + quote(set / "full.wav")), 0);
  ASSERT_EQ(run("lame --quiet -b 128 " + quote(set / "full.wav") + " " + quote(set / "full.mp3")), 0);
  // A WavPack hybrid decode, told by WavPack's blocks, which keep their places in the file, not in the windows.
  makeWav(dir / "hybrid-src.wav", "120 brownnoise vol 0.3 synth sine amod 3");
  ASSERT_EQ(run("wavpack -q -y -b256 " + quote(dir / "hybrid-src.wav") + " -o " + quote(dir / "t.wv")), 0);
  ASSERT_EQ(run("wvunpack -q -y " + quote(dir / "t.wv") + " -o " + quote(set / "hybrid.wav")), 0);
  const std::vector<QuickAndWhole> judged = judgedQuickAndWhole(set);
  ASSERT_EQ(judged.size(), 6u);
  for (const auto& [name, q, w] : judged) {
    EXPECT_EQ(q["verdict"]["class"], w["verdict"]["class"]) << name;
    EXPECT_EQ(q["verdict"]["source_value"]["kind"], w["verdict"]["source_value"]["kind"]) << name;
    EXPECT_EQ(q["samplecount"], w["samplecount"]) << name;  // the whole file's length, however judged
    EXPECT_FALSE(w.contains("decoded_share"));
    if (name == "short.wav") {
      EXPECT_EQ(q["decoded_share"], 1.0);  // too short to gain: decoded whole, with the analysis
      EXPECT_EQ(q["cutoffrow"], w["cutoffrow"]);
    } else {
      // A lowpass in every window, or a lossy format, is settled by half the windows; a full band reads them all.
      const bool settledByHalf = name == "cut.wav" || name == "full.mp3";
      EXPECT_NEAR(q["decoded_share"].get<double>(), settledByHalf ? 0.13 : 0.26, 0.01) << name;
      EXPECT_TRUE(q["cutoffrow"].is_null()) << name;  // no analysis of the whole from windows
    }
  }
  const CliRun text = runCli("--quick " + quote(set / "cut.wav"));
  EXPECT_NE(std::find(text.lines.begin(), text.lines.end(), "Decoded: 13% of the audio, in windows"), text.lines.end());
}

TEST_F(SonavueCli, QuickWindowsThatAllAgreeStandAndWindowsThatDisagreeGoToTheWholeFile) {
  // Two minutes in tenths of 12 s, each silent or holding 6 s of pink noise in its middle, where
  // its window lies: full band in three tenths; in "disagree.wav" one more tenth cut at 16 kHz.
  const auto set = dir / "tenths";
  const auto tenth = [&](const std::string& name, const std::string& synth) {
    makeWav(set / "parts" / name, synth);
    return quote(set / "parts" / name);
  };
  const std::string silent = tenth("silent.wav", "12 sine 440 vol 0");
  const std::string full = tenth("full.wav", "6 pinknoise vol 0.5 pad 3 3");
  const std::string cut = tenth("cut.wav", "6 pinknoise vol 0.5 sinc -16k pad 3 3");
  const std::string sparse = silent + " " + full + " " + silent + " " + silent + " " + full + " " + silent + " " +
                             silent + " " + full + " ";
  ASSERT_EQ(run("sox " + sparse + silent + " " + silent + " " + quote(set / "sparse.wav")), 0);
  ASSERT_EQ(run("sox " + sparse + cut + " " + silent + " " + quote(set / "disagree.wav")), 0);
  std::filesystem::remove_all(set / "parts");
  const std::vector<QuickAndWhole> judged = judgedQuickAndWhole(set);
  ASSERT_EQ(judged.size(), 2u);
  for (const auto& [name, q, w] : judged) {
    EXPECT_EQ(q["verdict"]["class"], "lossless") << name;
    EXPECT_EQ(w["verdict"]["class"], "lossless") << name;
    if (name == "sparse.wav") {
      EXPECT_LT(q["verdict"]["confidence"].get<double>(), 0.9);  // unsure, but no window against it
      EXPECT_LT(q["decoded_share"].get<double>(), 0.3);
    } else {
      EXPECT_GT(q["decoded_share"].get<double>(), 1.0) << name;  // the cut window sent it to the whole file
    }
  }
}

TEST_F(SonavueCli, MachineOutputKeepsItsDecimalPointInAnyLocale) {
  // A German locale of our own, from Debian's locale sources (LOCPATH: nothing installed system-wide).
  const auto locales = dir / "locales";
  std::filesystem::create_directories(locales);
  if (run("localedef -i de_DE -f UTF-8 " + quote(locales / "de_DE.UTF-8") + " 2>/dev/null") != 0) {
    GTEST_SKIP() << "localedef cannot make de_DE.UTF-8 (the locales package is missing)";
  }
  makeWav(dir / "set" / "a.wav", "4 pinknoise vol 0.5");
  makeWav(dir / "set" / "b.wav", "4 pinknoise vol 0.5 sinc -16k");
  const std::string german = "LOCPATH=" + quote(locales) + " LANG=de_DE.UTF-8 LC_ALL=de_DE.UTF-8 ";
  const CliRun csv = capture(german + SONAVUE_CLI + " --verdict --format csv " + quote(dir / "set") + " 2>&1");
  ASSERT_EQ(csv.lines.size(), 4u);  // the header, a row per file, the summary after the last row's newline
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(splitCsv(csv.lines[i]).size(), 14u) << csv.lines[i];
  EXPECT_EQ(splitCsv(csv.lines[1])[12], "4.00");
  EXPECT_EQ(csv.lines[3], "2 files: 1 lossless, 1 lossy");
  const auto json = nlohmann::json::parse(capture(german + SONAVUE_CLI + " --json " + quote(dir / "set" / "b.wav")).lines[0]);
  EXPECT_EQ(json["cutoffcaption"], "16,9KHz");  // the window's own text stays as the locale writes it

  // A report judged under one locale and kept in the store prints as a fresh one under another.
  const std::string store = " --db=" + quote(dir / "results.db") + " --verdict " + quote(dir / "set");
  ASSERT_EQ(capture("LC_ALL=C " + std::string(SONAVUE_CLI) + store + " 2>/dev/null").status, 0);
  const auto withoutTimes = [](std::vector<std::string> lines) {
    std::erase_if(lines, [](const std::string& l) { return l.starts_with("Execution Time"); });
    return lines;
  };
  const CliRun stored = capture(german + SONAVUE_CLI + store + " 2>/dev/null");
  const CliRun fresh = capture(german + SONAVUE_CLI + " --verdict " + quote(dir / "set") + " 2>/dev/null");
  EXPECT_EQ(withoutTimes(stored.lines), withoutTimes(fresh.lines));
  EXPECT_NE(std::find(fresh.lines.begin(), fresh.lines.end(), "Size: 0,67MB"), fresh.lines.end());
}

// An Ogg file whose last page claims an earlier position than the page before
// it, as a tagging library's test file does: FFmpeg then gives its last packet
// a duration of about 2^32 ticks. The page's CRC is made again.
void giveTheLastOggPageAnEarlierGranule(const std::filesystem::path& path) {
  std::string bytes = readFile(path);
  const auto last = bytes.rfind("OggS");
  ASSERT_NE(last, std::string::npos);
  for (int i = 0; i < 8; ++i) bytes[last + 6 + static_cast<std::size_t>(i)] = i == 0 ? '\x40' : '\0';
  for (int i = 0; i < 4; ++i) bytes[last + 22 + static_cast<std::size_t>(i)] = '\0';
  std::uint32_t crc = 0;
  for (std::size_t i = last; i < bytes.size(); ++i) {
    crc ^= static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[i])) << 24;
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
  }
  for (int i = 0; i < 4; ++i) bytes[last + 22 + static_cast<std::size_t>(i)] = static_cast<char>(crc >> (8 * i));
  writeFile(path, bytes);
}

TEST_F(SonavueCli, DamagedLengthsNeitherReserveTooMuchNorCutTheAudioShort) {
  makeWav(dir / "src.wav", "3 pinknoise vol 0.5");
  const auto ogg = dir / "damaged.ogg";
  ASSERT_EQ(run("ffmpeg -v error -y -i " + quote(dir / "src.wav") + " -c:a libvorbis " + quote(ogg)), 0);
  giveTheLastOggPageAnEarlierGranule(ogg);
  const CliRun r = runCli("--json " + quote(ogg));
  ASSERT_EQ(r.lines.size(), 1u);
  const auto report = nlohmann::json::parse(r.lines[0]);
  ASSERT_TRUE(report["ok"]) << r.lines[0];
  // All that FFmpeg decodes, give or take the end's trimming: not a 27-hour reservation, nor the container's word.
  const CliRun reference = capture("ffmpeg -v quiet -i " + quote(ogg) + " -ac 1 -f s16le - | wc -c");
  const double frames = std::stod(reference.lines.at(0)) / 2;
  EXPECT_GT(frames, 44100 * 2.5);
  EXPECT_NEAR(report["samplecount"].get<double>(), frames, 2048);
}

TEST_F(SonavueCli, AFileThatGivesNoAudioIsAFailure) {
  // A FLAC cut after its metadata: its STREAMINFO promises 2 s, not one frame follows.
  makeWav(dir / "src.wav", "2 pinknoise vol 0.5");
  const auto flac = dir / "frameless.flac";
  ASSERT_EQ(run("flac -s -f -o " + quote(flac) + " " + quote(dir / "src.wav")), 0);
  std::string bytes = readFile(flac);
  std::size_t at = 4;
  for (bool last = false; !last && at + 4 <= bytes.size();) {
    last = (static_cast<std::uint8_t>(bytes[at]) & 0x80) != 0;
    at += 4 + (static_cast<std::size_t>(static_cast<std::uint8_t>(bytes[at + 1])) << 16 |
               static_cast<std::size_t>(static_cast<std::uint8_t>(bytes[at + 2])) << 8 |
               static_cast<std::uint8_t>(bytes[at + 3]));
  }
  writeFile(flac, bytes.substr(0, at));
  const CliRun r = runCli("--json " + quote(flac));
  EXPECT_EQ(r.status, 1);
  ASSERT_EQ(r.lines.size(), 1u);
  const auto report = nlohmann::json::parse(r.lines[0]);
  EXPECT_EQ(report["error"]["title"], "Failed to load file");
  EXPECT_EQ(report["error"]["message"], "The file holds no audio that the decoder could read#It may be empty, cut short or damaged");
}

TEST_F(SonavueCli, AnyNameAPipeAndAnEmptyFolderGetAnAnswerNotAWait) {
  const std::string latin1 = "caf\xe9.wav";  // an old rip's name: not UTF-8
  makeWav(dir / "in" / latin1, "1 sine 440");
  makeWav(dir / "in" / "other.wav", "1 sine 880");
  ASSERT_EQ(run("mkfifo " + quote(dir / "in" / "pipe.wav")), 0);
  std::filesystem::create_directories(dir / "empty");

  // Through the workers: the name's bytes arrive exactly and come back beside the text.
  const CliRun workers = runCli("--json -j 2 -- " + quote(dir / "in" / latin1) + " " + quote(dir / "in" / "other.wav"));
  EXPECT_EQ(workers.status, 0);
  ASSERT_EQ(workers.lines.size(), 2u);
  const auto named = nlohmann::json::parse(workers.lines[0]);
  EXPECT_TRUE(named["ok"]);
  EXPECT_EQ(fromBase64(named["file_bytes"].get<std::string>()), (dir / "in" / latin1).string());
  EXPECT_TRUE(named["file"].get<std::string>().ends_with("caf\xef\xbf\xbd.wav"));
  // The same names as a list of zero-ended names on standard input, as a window passes them.
  const CliRun listed = capture("find " + quote(dir / "in") + " -name '*.wav' -type f -print0 | sort -z | " +
                                std::string(SONAVUE_CLI) + " --json -j 2 --files-from - 2>/dev/null");
  ASSERT_EQ(listed.lines.size(), 2u);
  EXPECT_EQ(nlohmann::json::parse(listed.lines[0])["file_bytes"], named["file_bytes"]);

  // A pipe named as a file is refused at once; a folder walk passes it by.
  const CliRun pipe = capture("timeout 20 " + std::string(SONAVUE_CLI) + " --json " + quote(dir / "in" / "pipe.wav"));
  EXPECT_EQ(pipe.status, 1);
  ASSERT_EQ(pipe.lines.size(), 1u);
  EXPECT_EQ(nlohmann::json::parse(pipe.lines[0])["error"]["message"],
            "Not a regular file#Sonavue reads audio files, not folders, pipes or devices");

  // Typed lines for a reading program: the empty folder is a notice, the walk's count comes first.
  const CliRun events = runCli("--events --verdict -- " + quote(dir / "empty") + " " + quote(dir / "in"));
  EXPECT_EQ(events.status, 0);
  std::vector<std::string> types;
  for (const std::string& line : events.lines) types.push_back(nlohmann::json::parse(line)["type"]);
  EXPECT_EQ(types, (std::vector<std::string>{"notice", "progress", "report", "report", "summary"}));
  const auto notice = nlohmann::json::parse(events.lines.at(0));
  EXPECT_EQ(notice["kind"], "no-audio");
  EXPECT_EQ(nlohmann::json::parse(events.lines.at(1))["total"], 2);
  EXPECT_EQ(runCli(quote(dir / "empty")).status, 1);
}

TEST_F(SonavueCli, TagsGiveArtistAlbumTitleAndTrackInEveryFormat) {
  const auto src = dir / "src.wav";
  makeWav(src, "2 pinknoise vol 0.3");
  const auto set = dir / "tagged";
  std::filesystem::create_directories(set);
  const std::string wav = quote(src);
  const std::string artist = "Bj\u00f6rk";
  const std::string album = "D\u00e9but";
  ASSERT_EQ(run("flac -s -f -o " + quote(set / "a.flac") + " " + wav + " && metaflac --set-tag=ARTIST=" + artist +
                " --set-tag=ALBUM=" + album + " --set-tag=TITLE=One --set-tag=TRACKNUMBER=3 " + quote(set / "a.flac")), 0);
  ASSERT_EQ(run("lame --quiet --id3v2-utf16 --ta " + artist + " --tl " + album + " --tt One --tn 3/12 " + wav + " " +
                quote(set / "b.mp3")), 0);
  ASSERT_EQ(run("ffmpeg -v error -y -i " + wav + " -c:a libvorbis -metadata artist=" + artist + " -metadata album=" +
                album + " -metadata title=One -metadata track=03 " + quote(set / "c.ogg")), 0);
  const CliRun r = runCli("--json " + quote(set));
  ASSERT_EQ(r.lines.size(), 3u);
  const nlohmann::json expected{{"artist", artist}, {"album", album}, {"title", "One"}, {"track", 3}};
  for (const std::string& line : r.lines) EXPECT_EQ(nlohmann::json::parse(line)["tags"], expected) << line;
  EXPECT_FALSE(nlohmann::json::parse(runCli("--json " + wav).lines.at(0)).contains("tags"));

  // Older tags: ID3v1 alone (Latin-1, its track in the comment's last byte), and APEv2 before ID3v1 on APE files.
  // lame writes ID3v1 in Latin-1, converting from the locale's encoding.
  ASSERT_EQ(run("LC_ALL=C.UTF-8 lame --quiet --id3v1-only --ta " + artist + " --tl Old --tt Two --tn 7 " + wav + " " + quote(set / "v1.mp3")), 0);
  EXPECT_EQ(nlohmann::json::parse(runCli("--json " + quote(set / "v1.mp3")).lines.at(0))["tags"],
            (nlohmann::json{{"artist", artist}, {"album", "Old"}, {"title", "Two"}, {"track", 7}}));
  const auto apeTags = [&](const char* name) {
    return nlohmann::json::parse(runCli("--json " + quote(corpus() / "ape" / name)).lines.at(0))["tags"];
  };
  EXPECT_EQ(apeTags("mediafile_full.ape"),
            (nlohmann::json{{"artist", "the artist"}, {"album", "the album"}, {"title", "full"}, {"track", 2}}));
  EXPECT_EQ(apeTags("lofty_full_test.ape")["artist"], "Foo artist");  // its ID3v1 says "Bar artist"
}

TEST_F(SonavueCli, UsageErrorsExitWithTwo) {
  EXPECT_EQ(runCli("").status, 2);
  EXPECT_EQ(runCli("--threading 2 x.wav").status, 2);
  EXPECT_EQ(runCli("--frobnicate x.wav").status, 2);
  EXPECT_EQ(runCli("--bmp").status, 2);
  EXPECT_EQ(runCli("--format xml x.wav").status, 2);
  EXPECT_EQ(runCli("--fail-on lossier x.wav").status, 2);
  EXPECT_EQ(runCli("-j 0 x.wav").status, 2);
  EXPECT_EQ(runCli("-j x.wav").status, 2);
  const CliRun help = runCli("--help");
  EXPECT_EQ(help.status, 0);
  ASSERT_FALSE(help.lines.empty());
  EXPECT_TRUE(help.lines[0].starts_with("usage: sonavue-cli ")) << help.lines[0];
  std::string error;
  const auto options = parseCliOptions({"--json", "--", "--odd name.wav"}, error);
  ASSERT_TRUE(options);
  EXPECT_EQ(options->files, std::vector<std::string>{"--odd name.wav"});
}

}  // namespace
}  // namespace sonavue

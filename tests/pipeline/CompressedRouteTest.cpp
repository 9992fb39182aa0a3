// MP3, FLAC and APE files through the whole open pipeline: metadata, the real
// bridge and plug-ins, the stream decoder and the analysis.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "audio/modWave.h"
#include "pipeline/OpenPipeline.h"
#include "support/StateFixture.h"
#include "support/Tools.h"

namespace sonavue {
namespace {

using namespace test;
namespace fs = std::filesystem;

class CompressedRoute : public StateFixture {
 protected:
  CompressedRoute() {
    state.pluginpath = PLUGIN_DIR;
    state.bridgeLibrary = INBRIDGE_LIBRARY;
  }
  OpenOutcome open(const fs::path& file) {
    host = {};
    state.cmdfile = file.string();
    return openfile(state, host, OpenOptions{.rememberFolder = false});
  }
  fs::path sox(const std::string& name, const std::string& options) {
    const auto p = dir / name;
    EXPECT_EQ(run("sox -R -n " + options + " " + quote(p) + " synth 3 pinknoise vol 0.5 sinc -15k"), 0);
    return p;
  }
  bool has(const std::string& line) const {
    return std::find(host.vitals.begin(), host.vitals.end(), line) != host.vitals.end();
  }
};

TEST_F(CompressedRoute, LosslessFilesPaintTheSamePictureAsTheirWav) {
  for (const auto& [bits, channels] : std::vector<std::pair<int, int>>{{16, 2}, {24, 2}, {24, 1}}) {
    SCOPED_TRACE(std::to_string(bits) + " bits, " + std::to_string(channels) + " channels");
    const auto wav = sox("src.wav", "-r 48000 -b " + std::to_string(bits) + " -c " + std::to_string(channels));
    const auto flac = dir / "src.flac";
    ASSERT_EQ(run("flac -s -f -o " + quote(flac) + " " + quote(wav)), 0);
    ASSERT_EQ(open(wav).kind, OpenOutcome::Kind::Analysed) << onlyError();
    const SampleVector fromWav = state.audio.samples;
    const auto pictureFromWav = state.picture.pixels();
    ASSERT_EQ(open(flac).kind, OpenOutcome::Kind::Analysed) << onlyError();
    EXPECT_EQ(state.audio.samples, fromWav);
    EXPECT_EQ(state.picture.pixels(), pictureFromWav);
    EXPECT_EQ(state.audio.bitspersample, bits);
    EXPECT_TRUE(host.vitals.back().starts_with("Compressor: libFLAC ")) << host.vitals.back();
  }
}

// WavPack, ALAC and TTA made by ffmpeg from a WAV: the WAV's picture and its
// first vitals lines; lossy formats show their codec and encoder.
TEST_F(CompressedRoute, FormatsReadThroughFfmpegPaintAsTheirWavDoes) {
  const auto wav = sox("src.wav", "-r 44100 -b 24 -c 2");
  ASSERT_EQ(open(wav).kind, OpenOutcome::Kind::Analysed) << onlyError();
  const auto picture = state.picture.pixels();
  const std::vector<std::string> lines(host.vitals.begin(), host.vitals.begin() + 3);
  for (const auto& [codec, name, line] : std::vector<std::tuple<std::string, std::string, std::string>>{
           {"wavpack", "a.wv", "Codec: WavPack lossless, 32-bit analysed at 24"},
           {"alac", "a.m4a", "Codec: ALAC lossless"},
           {"tta", "a.tta", "Codec: TTA lossless"}}) {
    SCOPED_TRACE(name);
    ASSERT_EQ(run("ffmpeg -v error -y -i " + quote(wav) + " -c:a " + codec + " " + quote(dir / name)), 0);
    ASSERT_EQ(open(dir / name).kind, OpenOutcome::Kind::Analysed) << onlyError();
    EXPECT_EQ(state.picture.pixels(), picture);
    EXPECT_EQ(std::vector<std::string>(host.vitals.begin(), host.vitals.begin() + 3), lines);
    EXPECT_TRUE(has(line)) << host.vitals.back();
    EXPECT_TRUE(has("Encoder: Lavf59.27.100") || host.vitals.back().starts_with("Encoder: Lavf"));
  }
  for (const auto& [codec, name, line] : std::vector<std::tuple<std::string, std::string, std::string>>{
           {"libvorbis", "v.ogg", "Codec: Vorbis lossy"}, {"libopus", "o.opus", "Codec: Opus lossy"},
           {"aac", "c.m4a", "Codec: AAC LC lossy"}}) {
    SCOPED_TRACE(name);
    ASSERT_EQ(run("ffmpeg -v error -y -i " + quote(wav) + " -c:a " + codec + " " + quote(dir / name)), 0);
    ASSERT_EQ(open(dir / name).kind, OpenOutcome::Kind::Analysed) << onlyError();
    EXPECT_TRUE(has(line)) << host.vitals.back();
    EXPECT_TRUE(has("Bits Per Sample: 24"));
  }
  // More than two channels: the program's limit, as for the other formats.
  ASSERT_EQ(run("sox -R -n -r 44100 -b 16 -c 6 " + quote(dir / "six.wav") + " synth 1 sine 440 && ffmpeg -v error -y -i " +
                quote(dir / "six.wav") + " -c:a wavpack " + quote(dir / "six.wv")),
            0);
  EXPECT_EQ(open(dir / "six.wv").kind, OpenOutcome::Kind::Failed);
  EXPECT_EQ(onlyError(), "Failed to load file|Sonavue only supports up to 2 channels#The file selected reports 6 channels");
  writeFile(dir / "noise.ogg", std::string(5000, '\x5a'));
  EXPECT_EQ(open(dir / "noise.ogg").kind, OpenOutcome::Kind::Failed);
  EXPECT_EQ(onlyError(), "Failed to read metadata|No audio stream found in the file");
}

TEST_F(CompressedRoute, AnApeFilePaintsThePictureOfItsReferenceDecodersWav) {
  SKIP_WITHOUT_CORPUS();
  ASSERT_EQ(open(corpus() / "ape" / "ombs_chirp_16s_c5000.ape").kind, OpenOutcome::Kind::Analysed) << onlyError();
  const auto apePicture = state.picture.pixels();
  EXPECT_EQ(host.vitals.back(), "Compression Level: Insane");
  const auto ref = dir / "ref.wav";
  fs::copy_file(corpus() / "ape" / "ref" / "ombs_chirp_16s_ref.wav", ref);
  ASSERT_EQ(open(ref).kind, OpenOutcome::Kind::Analysed) << onlyError();
  EXPECT_EQ(state.picture.pixels(), apePicture);
}

TEST_F(CompressedRoute, LameFilesShowTheirEncoderSettings) {
  const auto wav = sox("src.wav", "-r 44100 -b 16 -c 2");
  const auto mp3 = dir / "v2.mp3";
  ASSERT_EQ(run("lame --quiet -V2 " + quote(wav) + " " + quote(mp3)), 0);
  ASSERT_EQ(open(mp3).kind, OpenOutcome::Kind::Analysed) << onlyError();
  EXPECT_TRUE(has("Channels: 2 (Joint Stereo)"));
  EXPECT_TRUE(has("Compressor: LAME3.100"));
  EXPECT_TRUE(has("Quality: V2 (standard)"));
  EXPECT_TRUE(has("Original Sample Rate: 44KHz"));
  EXPECT_TRUE(has("Lowpass Frequency: 18.5KHz"));
  EXPECT_EQ(state.audio.samplerate, 44100);
  EXPECT_NEAR(static_cast<double>(state.audio.samplecount), 3 * 44100, 2000);
  EXPECT_EQ(host.events.front(), "clear");
  EXPECT_EQ(host.events[1], "frameon:Decoding to WAV...");
  EXPECT_NE(std::find(host.events.begin(), host.events.end(), "status:Waiting for decoder..."), host.events.end());
}

TEST_F(CompressedRoute, Failures) {
  TempDir empty;
  state.pluginpath = empty.path().string();
  const auto wav = sox("src.wav", "-r 44100 -b 16 -c 2");
  const auto flac = dir / "a.flac";
  ASSERT_EQ(run("flac -s -f -o " + quote(flac) + " " + quote(wav)), 0);
  EXPECT_EQ(open(flac).kind, OpenOutcome::Kind::Failed);
  EXPECT_EQ(onlyError(), "Failed to load input plugin|Unable to load any input plugins from " + empty.path().string());
  EXPECT_EQ(host.events.back(), "frameoff");

  // A folder whose plug-ins do not take the file.
  fs::copy_file(fs::path(PLUGIN_DIR) / "in_mp3.so", empty / "in_mp3.so");
  EXPECT_EQ(open(flac).kind, OpenOutcome::Kind::Failed);
  EXPECT_EQ(onlyError(), "Failed to open file|Sonavue could not open the target file, input plugin error. ");

  // Refused by its metadata before any plug-in is loaded.
  state.pluginpath = PLUGIN_DIR;
  const auto eight = dir / "eight.flac";
  ASSERT_EQ(run("sox " + quote(wav) + " -b 8 " + quote(dir / "eight.wav") + " && flac -s -f -o " + quote(eight) + " " +
                quote(dir / "eight.wav")),
            0);
  EXPECT_EQ(open(eight).kind, OpenOutcome::Kind::Failed);
  EXPECT_EQ(onlyError(),
            "Failed to load file|Sonavue only supports 16bit and 24bit files#The file selected reports 8bits per sample");
  EXPECT_EQ(open(dir / "missing.mp3").kind, OpenOutcome::Kind::Failed);
  EXPECT_EQ(onlyError(), "Failed to read metadata|Path does not exist or access denied");
}

TEST_F(CompressedRoute, AFlacStreamThatDoesNotKnowItsLengthIsAnalysedWhole) {
  SKIP_WITHOUT_CORPUS();
  // IETF subset file 45: STREAMINFO's total sample count is 0 ("unknown").
  ASSERT_EQ(open(corpus() / "flac" / "ietf_subset45_no_total_samples.flac").kind, OpenOutcome::Kind::Analysed)
      << onlyError();
  const auto reference = capture("flac -s -d -c --force-raw-format --endian=little --sign=signed " +
                                 quote(corpus() / "flac" / "ietf_subset45_no_total_samples.flac") + " | wc -c");
  ASSERT_EQ(reference.status, 0);
  // The analysis counts the closing 0.0 as a sample.
  EXPECT_EQ((state.audio.samplecount - 1) * state.audio.channels * 2, std::stoll(reference.lines.at(0)));
}

}  // namespace
}  // namespace sonavue

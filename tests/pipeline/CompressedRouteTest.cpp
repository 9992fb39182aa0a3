// MP3, FLAC and APE files through the whole open route: metadata, the real
// bridge and plug-ins, the stream decoder and the analysis.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "audio/WavLoader.h"
#include "core/Formats.h"
#include "direct/DirectDecoders.h"
#include "pipeline/OpenRoute.h"
#include "present/ShownTexts.h"
#include "support/StateFixture.h"
#include "support/Tools.h"

namespace sonavue {
namespace {

using namespace test;
namespace fs = std::filesystem;

class CompressedRoute : public StateFixture {
 protected:
  // Points every open at the built plug-in folder and bridge library; the Failures test swaps the
  // folder for an empty one and then back.
  CompressedRoute() {
    options.program.pluginFolder = PLUGIN_DIR;
    options.program.bridgeLibrary = INBRIDGE_LIBRARY;
  }
  // Each open starts with no errors and fresh progress. Vitals are built only when an analysis
  // exists, so after a failure they are empty and has finds nothing.
  OpenResult::Outcome open(const fs::path& file) {
    errors.clear();
    progress = {};
    result = openFile(file.string(), options, progress);
    shown(result.failure);
    vitals = result.analysis ? shownTexts(makeReport(result, 0), NumericLocale{}).vitals : std::vector<std::string>{};
    return result.outcome;
  }
  // Dereferences the analysis, so call it only after an Analysed outcome.
  std::vector<std::uint8_t> picture() const { return result.analysis->levels.levels; }
  OpenOptions options;
  OpenResult result;
  std::vector<std::string> vitals;
  fs::path sox(const std::string& name, const std::string& format) {
    const auto p = dir / name;
    // -R keeps sox's noise the same from run to run, so the same name and format give the same
    // samples; reusing a name overwrites the earlier file.
    EXPECT_EQ(run("sox -R -n " + format + " " + quote(p) + " synth 3 pinknoise vol 0.5 sinc -15k"), 0);
    return p;
  }
  bool has(const std::string& line) const {
    return std::find(vitals.begin(), vitals.end(), line) != vitals.end();
  }
};

TEST_F(CompressedRoute, LosslessFilesPaintTheSamePictureAsTheirWav) {
  // Three shapes: 16-bit stereo, 24-bit stereo and 24-bit mono. src.wav and src.flac are
  // overwritten on each pass, which flac's -f allows.
  for (const auto& [bits, channels] : std::vector<std::pair<int, int>>{{16, 2}, {24, 2}, {24, 1}}) {
    SCOPED_TRACE(std::to_string(bits) + " bits, " + std::to_string(channels) + " channels");
    const auto wav = sox("src.wav", "-r 48000 -b " + std::to_string(bits) + " -c " + std::to_string(channels));
    const auto flac = dir / "src.flac";
    ASSERT_EQ(run("flac -s -f -o " + quote(flac) + " " + quote(wav)), 0);
    ASSERT_EQ(open(wav), OpenResult::Outcome::Analysed) << onlyError();
    const Samples fromWav = result.audio.samples;
    const auto pictureFromWav = picture();
    ASSERT_EQ(open(flac), OpenResult::Outcome::Analysed) << onlyError();
    // Lossless: the decoded samples must equal the WAV's exactly, and so must the picture.
    EXPECT_EQ(result.audio.samples, fromWav);
    EXPECT_EQ(picture(), pictureFromWav);
    EXPECT_EQ(result.audio.bitspersample, bits);
    // The compressor line is expected last in the vitals.
    EXPECT_TRUE(vitals.back().starts_with("Compressor: libFLAC ")) << vitals.back();
  }
}

// WavPack, ALAC and TTA made by ffmpeg from a WAV: the WAV's picture and its
// first vitals lines; lossy formats show their codec and encoder.
TEST_F(CompressedRoute, FormatsReadThroughFfmpegPaintAsTheirWavDoes) {
  const auto wav = sox("src.wav", "-r 44100 -b 24 -c 2");
  ASSERT_EQ(open(wav), OpenResult::Outcome::Analysed) << onlyError();
  const auto fromWav = picture();
  // The WAV's first three vitals lines, which each lossless copy must repeat.
  const std::vector<std::string> lines(vitals.begin(), vitals.begin() + 3);
  // A headerless dump of the WAV; 24-bit stereo makes six bytes per frame, the unit of the seek
  // checks below.
  ASSERT_EQ(run("sox " + quote(wav) + " -t raw " + quote(dir / "src.raw")), 0);
  const std::string raw = readFile(dir / "src.raw");
  for (const auto& [codec, name, line] : std::vector<std::tuple<std::string, std::string, std::string>>{
           {"wavpack", "a.wv", "Codec: WavPack lossless, 32-bit analysed at 24"},
           {"alac", "a.m4a", "Codec: ALAC lossless"},
           {"tta", "a.tta", "Codec: TTA lossless"}}) {
    SCOPED_TRACE(name);
    ASSERT_EQ(run("ffmpeg -v error -y -i " + quote(wav) + " -c:a " + codec + " " + quote(dir / name)), 0);
    ASSERT_EQ(open(dir / name), OpenResult::Outcome::Analysed) << onlyError();
    EXPECT_EQ(picture(), fromWav);
    EXPECT_EQ(std::vector<std::string>(vitals.begin(), vitals.begin() + 3), lines);
    EXPECT_TRUE(has(line)) << vitals.back();
    // Accepts the exact encoder line or any last line that starts with Encoder: Lavf.
    EXPECT_TRUE(has("Encoder: Lavf59.27.100") || vitals.back().starts_with("Encoder: Lavf"));
    // Seeks, as the quick verdict makes them, land on the very sample, backwards and forwards.
    const AudioFormat* format = formatOf(fs::path(name).extension().string().substr(1));
    ASSERT_NE(format, nullptr);
    const std::unique_ptr<plugins::Decoder> decoder = directDecoderFor(*format, options.program);
    ASSERT_TRUE(decoder && decoder->open((dir / name).string()));
    // Seeks go back from 70001 to 22050, then forward to 100000. 6000 bytes are 1000 frames, so
    // frame 70001 is compared with raw bytes from 420006, and the last read ends at frame 101000,
    // inside the 132300 frames of three seconds at 44.1 kHz.
    for (const std::int64_t frame : {70001, 22050, 100000}) {
      std::vector<std::uint8_t> got(6000);
      ASSERT_TRUE(decoder->seek(frame));
      ASSERT_EQ(decoder->read(got.data(), got.size()), got.size());
      EXPECT_EQ(std::string(got.begin(), got.end()), raw.substr(static_cast<std::size_t>(frame) * 6, got.size())) << frame;
    }
  }
  // Lossy copies are not compared sample for sample; only their codec line and the bits-per-sample
  // line are checked.
  for (const auto& [codec, name, line] : std::vector<std::tuple<std::string, std::string, std::string>>{
           {"libvorbis", "v.ogg", "Codec: Vorbis lossy"}, {"libopus", "o.opus", "Codec: Opus lossy"},
           {"aac", "c.m4a", "Codec: AAC LC lossy"}}) {
    SCOPED_TRACE(name);
    ASSERT_EQ(run("ffmpeg -v error -y -i " + quote(wav) + " -c:a " + codec + " " + quote(dir / name)), 0);
    ASSERT_EQ(open(dir / name), OpenResult::Outcome::Analysed) << onlyError();
    EXPECT_TRUE(has(line)) << vitals.back();
    EXPECT_TRUE(has("Bits Per Sample: 24"));
  }
  // More than two channels: the program's limit, as for the other formats.
  ASSERT_EQ(run("sox -R -n -r 44100 -b 16 -c 6 " + quote(dir / "six.wav") + " synth 1 sine 440 && ffmpeg -v error -y -i " +
                quote(dir / "six.wav") + " -c:a wavpack " + quote(dir / "six.wv")),
            0);
  // The && runs ffmpeg only after sox has made six.wav; the six-channel file is turned away with
  // the same message as other formats.
  EXPECT_EQ(open(dir / "six.wv"), OpenResult::Outcome::Failed);
  EXPECT_EQ(onlyError(), "Failed to load file|Sonavue only supports up to 2 channels#The file selected reports 6 channels");
  // 5000 filler bytes under an .ogg name, in which the metadata step finds no audio stream.
  writeFile(dir / "noise.ogg", std::string(5000, '\x5a'));
  EXPECT_EQ(open(dir / "noise.ogg"), OpenResult::Outcome::Failed);
  EXPECT_EQ(onlyError(), "Failed to read metadata|No audio stream found in the file");
}

TEST_F(CompressedRoute, AnApeFilePaintsThePictureOfItsReferenceDecodersWav) {
  SKIP_WITHOUT_CORPUS();
  // The APE picture must equal the one from the reference decoder's WAV, and its last vitals line
  // names the compression level.
  ASSERT_EQ(open(corpus() / "ape" / "ombs_chirp_16s_c5000.ape"), OpenResult::Outcome::Analysed) << onlyError();
  const auto apePicture = picture();
  EXPECT_EQ(vitals.back(), "Compression Level: Insane");
  const auto ref = dir / "ref.wav";
  fs::copy_file(corpus() / "ape" / "ref" / "ombs_chirp_16s_ref.wav", ref);
  ASSERT_EQ(open(ref), OpenResult::Outcome::Analysed) << onlyError();
  EXPECT_EQ(picture(), apePicture);
}

TEST_F(CompressedRoute, LameFilesShowTheirEncoderSettings) {
  const auto wav = sox("src.wav", "-r 44100 -b 16 -c 2");
  const auto mp3 = dir / "v2.mp3";
  ASSERT_EQ(run("lame --quiet -V2 " + quote(wav) + " " + quote(mp3)), 0);
  ASSERT_EQ(open(mp3), OpenResult::Outcome::Analysed) << onlyError();
  EXPECT_TRUE(has("Channels: 2 (Joint Stereo)"));
  EXPECT_TRUE(has("Compressor: LAME3.100"));
  EXPECT_TRUE(has("Quality: V2 (standard)"));
  EXPECT_TRUE(has("Original Sample Rate: 44KHz"));
  EXPECT_TRUE(has("Lowpass Frequency: 18.5KHz"));
  EXPECT_EQ(result.audio.samplerate, 44100);
  // Three seconds at 44100 Hz is 132300 samples; the decoded count may differ from that by up to
  // 2000.
  EXPECT_NEAR(static_cast<double>(result.audio.samplecount), 3 * 44100, 2000);
  // The first status must be the decoding one, and a wait for the decoder must appear somewhere
  // among them.
  EXPECT_EQ(progress.statuses.front(), "Decoding to WAV...");
  EXPECT_NE(std::find(progress.statuses.begin(), progress.statuses.end(), "Waiting for decoder..."), progress.statuses.end());
}

TEST_F(CompressedRoute, Failures) {
  TempDir empty;
  // With an empty plug-in folder, the FLAC cannot get past plug-in loading.
  options.program.pluginFolder = empty.path();
  const auto wav = sox("src.wav", "-r 44100 -b 16 -c 2");
  const auto flac = dir / "a.flac";
  ASSERT_EQ(run("flac -s -f -o " + quote(flac) + " " + quote(wav)), 0);
  EXPECT_EQ(open(flac), OpenResult::Outcome::Failed);
  EXPECT_EQ(onlyError(), "Failed to load input plugin|Unable to load any input plugins from " + empty.path().string());

  // A folder whose plug-ins do not take the file.
  fs::copy_file(fs::path(PLUGIN_DIR) / "in_mp3.so", empty / "in_mp3.so");
  // With only in_mp3.so in the folder, a plug-in loads but none opens the FLAC.
  EXPECT_EQ(open(flac), OpenResult::Outcome::Failed);
  EXPECT_EQ(onlyError(), "Failed to open file|Sonavue could not open the target file, input plugin error. ");

  // Refused by its metadata before any plug-in is loaded.
  options.program.pluginFolder = PLUGIN_DIR;
  // With the real plug-in folder back, an 8-bit FLAC made from the WAV is turned down by the
  // bit-depth check.
  const auto eight = dir / "eight.flac";
  ASSERT_EQ(run("sox " + quote(wav) + " -b 8 " + quote(dir / "eight.wav") + " && flac -s -f -o " + quote(eight) + " " +
                quote(dir / "eight.wav")),
            0);
  EXPECT_EQ(open(eight), OpenResult::Outcome::Failed);
  EXPECT_EQ(onlyError(),
            "Failed to load file|Sonavue only supports 16bit and 24bit files#The file selected reports 8bits per sample");
  EXPECT_EQ(open(dir / "missing.mp3"), OpenResult::Outcome::Failed);
  EXPECT_EQ(onlyError(), "Failed to read metadata|Path does not exist or access denied");
}

TEST_F(CompressedRoute, AFlacStreamThatDoesNotKnowItsLengthIsAnalysedWhole) {
  SKIP_WITHOUT_CORPUS();
  // IETF subset file 45: STREAMINFO's total sample count is 0 ("unknown").
  ASSERT_EQ(open(corpus() / "flac" / "ietf_subset45_no_total_samples.flac"), OpenResult::Outcome::Analysed)
      << onlyError();
  // flac decodes to headerless little-endian signed samples and wc -c counts their bytes. The
  // check takes two bytes per sample: one second of 44.1 kHz stereo would be 176400 bytes against
  // a samplecount of 44101.
  const auto reference = capture("flac -s -d -c --force-raw-format --endian=little --sign=signed " +
                                 quote(corpus() / "flac" / "ietf_subset45_no_total_samples.flac") + " | wc -c");
  ASSERT_EQ(reference.status, 0);
  // The analysis counts the closing 0.0 as a sample.
  EXPECT_EQ((result.audio.samplecount - 1) * result.audio.channels * 2, std::stoll(reference.lines.at(0)));
}

}  // namespace
}  // namespace sonavue

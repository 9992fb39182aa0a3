// Our input plug-ins through the bridge's exports, compared byte for byte
// with the reference decoders' output.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Inbridge.h"
#include "support/TempDir.h"
#include "support/Tools.h"

namespace {

using namespace sonavue::test;
namespace fs = std::filesystem;

// The stream facts and PCM bytes the bridge reported; when opened is false, the other fields stay
// zero.
struct Decoded {
  bool opened = false;
  int rate = 0;
  int channels = 0;
  int bytesPerSample = 0;
  int lengthMs = 0;
  std::string pcm;
};

// Each call runs its own Initialise and CleanUp pair, so no decoder state carries over from one
// file to the next.
Decoded decodeThroughBridge(const fs::path& file) {
  Decoded d;
  EXPECT_EQ(Initialise(nullptr, PLUGIN_DIR), 4);
  // OpenStream returns 1 when it opens the file.
  d.opened = OpenStream(file.c_str()) == 1;
  if (d.opened) {
    d.rate = GetSampleRate();
    d.channels = GetChannels();
    d.bytesPerSample = GetBytesPerSample();
    d.lengthMs = GetTrackTotalTime();
    std::vector<char> block(8200);
    // Reads go on until Read returns zero or less, and exactly the returned number of bytes is
    // appended each time.
    for (int n; (n = Read(block.data(), 9000)) > 0;) d.pcm.append(block.data(), static_cast<std::size_t>(n));
    CloseStream();
  }
  // CleanUp runs even when the file did not open.
  CleanUp();
  return d;
}

// The raw PCM a reference tool writes to `out`.
std::string reference(const std::string& command, const fs::path& out) {
  // Running the command through sh -c makes its shell redirection work; the PCM is then read back
  // from out.
  EXPECT_EQ(run("sh -c " + quote(command)), 0) << command;
  return readFile(out);
}

// The sample data of a canonical 44-byte-header WAV.
std::string wavData(const fs::path& wav) { return readFile(wav).substr(44); }

class PluginDecode : public ::testing::Test {
 protected:
  TempDir dir;
  fs::path sox(const std::string& name, const std::string& options) {
    const auto p = dir / name;
    // 4 s of pink noise with a 15 kHz low-pass, the same on every run because of -R.
    EXPECT_EQ(run("sox -R -n " + options + " " + quote(p) + " synth 4 pinknoise vol 0.5 sinc -15k"), 0);
    return p;
  }
  // Cut, emptied and bit-flipped copies of `source` decode to an end, whatever they give.
  void expectDamagedCopiesToEnd(const fs::path& source) {
    // The size of the undamaged decode sets the bound on output from the damaged copies.
    const std::size_t whole = decodeThroughBridge(source).pcm.size();
    const std::string bytes = readFile(source);
    const std::string ext = source.extension().string();
    // The four damaged copies are the first half, the first 60 bytes, an empty file, and a copy
    // with every seventh byte inverted across 4000 bytes starting a third of the way in.
    const std::vector<std::pair<std::string, std::string>> damaged = {
        {"half", bytes.substr(0, bytes.size() / 2)},
        {"header", bytes.substr(0, std::min<std::size_t>(bytes.size(), 60))},
        {"empty", ""},
        {"flipped", [&] {
           std::string b = bytes;
           for (std::size_t i = b.size() / 3; i < b.size() / 3 + 4000 && i < b.size(); i += 7) b[i] = static_cast<char>(~b[i]);
           return b;
         }()}};
    for (const auto& [kind, content] : damaged) {
      SCOPED_TRACE(source.filename().string() + " " + kind);
      // Each copy keeps the source's extension.
      const auto file = dir / (kind + ext);
      writeFile(file, content);
      const Decoded d = decodeThroughBridge(file);
      // Only a bounded amount of output is required, at most twice the whole decode plus 100000
      // bytes; a decode that kept producing data would fail this check or never return.
      EXPECT_LE(d.pcm.size(), 2 * whole + 100000);
    }
  }
  void expectReference(const fs::path& file, const std::string& ref, int bytesPerSample) {
    const Decoded d = decodeThroughBridge(file);
    ASSERT_TRUE(d.opened);
    EXPECT_EQ(d.bytesPerSample, bytesPerSample);
    EXPECT_EQ(d.pcm.size(), ref.size());
    // Comparing with == inside EXPECT_TRUE keeps gtest from printing both PCM buffers on failure.
    EXPECT_TRUE(d.pcm == ref) << "PCM differs from the reference";
    // The reported length, turned into bytes and given one extra frame of slack, must cover the
    // reference. For 4 s of 16-bit stereo at 44100 Hz: 4000 × 44100 / 1000 = 176400 frames, × 4
    // bytes = 705600 bytes, + 4 ≥ 705600.
    const std::int64_t frameBytes = d.channels * bytesPerSample;
    // The length covers the whole stream: its byte budget is never short.
    EXPECT_GE(static_cast<std::int64_t>(d.lengthMs) * d.rate / 1000 * frameBytes + frameBytes,
              static_cast<std::int64_t>(ref.size()));
  }
};

TEST_F(PluginDecode, LameFilesMatchTheLibmpg123Reference) {
  const auto wav = sox("src.wav", "-r 44100 -b 16 -c 2");
  for (const auto& [name, options] : std::vector<std::pair<std::string, std::string>>{
           {"v2.mp3", "-V2"}, {"cbr.mp3", "-b 128"}, {"mono.mp3", "-m m -b 64"}, {"notag.mp3", "-t -b 192"}}) {
    SCOPED_TRACE(name);
    const auto mp3 = dir / name;
    ASSERT_EQ(run("lame --quiet " + options + " " + quote(wav) + " " + quote(mp3)), 0);
    // mpg123 -s writes raw 16-bit samples to standard output, which here is redirected to ref.raw.
    expectReference(mp3, reference("mpg123 -q -s " + quote(mp3) + " > " + quote(dir / "ref.raw"), dir / "ref.raw"), 2);
  }
}

TEST_F(PluginDecode, OtherPeoplesFilesDecodeAsTheReferenceDecodersDoThem) {
  SKIP_WITHOUT_CORPUS();
  // The ISO streams, including free format and changing channel modes.
  for (const char* name : {"minimp3_iso_compl.mp3", "minimp3_sin1k0db_lame3100_info.mp3"}) {
    SCOPED_TRACE(name);
    const auto mp3 = corpus() / "mp3" / name;
    expectReference(mp3, reference("mpg123 -q -s " + quote(mp3) + " > " + quote(dir / "ref.raw"), dir / "ref.raw"), 2);
  }
  const Decoded six = decodeThroughBridge(corpus() / "flac" / "ietf_subset41_6ch.flac");
  ASSERT_TRUE(six.opened);
  EXPECT_EQ(six.channels, 6);  // passed through
  // 357223 frames × 6 channels × 2 bytes.
  EXPECT_EQ(six.pcm.size(), 357223u * 6 * 2);
  // A FLAC file without STREAMINFO does not open.
  EXPECT_FALSE(decodeThroughBridge(corpus() / "flac" / "ietf_faulty06_no_streaminfo.flac").opened);
}

TEST_F(PluginDecode, CutEditedAndMpeg2Mp3sDecodeAsLibmpg123DecodesThem) {
  // Where the LAME tag's frame count disagrees with the frames there, the
  // decoded samples must still be those of the reference (the gapless trim kept).
  const auto wav = sox("src.wav", "-r 44100 -b 16 -c 2");
  const auto whole = dir / "whole.mp3";
  ASSERT_EQ(run("lame --quiet -V2 " + quote(wav) + " " + quote(whole)), 0);
  const std::string bytes = readFile(whole);
  // Halving the file cuts frames off while the tag's frame count stays the same.
  writeFile(dir / "cut.mp3", bytes.substr(0, bytes.size() / 2));
  // Doubling the file adds frames the first tag does not count.
  writeFile(dir / "appended.mp3", bytes + bytes);
  const auto low = dir / "mpeg2.mp3";
  // Resampling to 22.05 kHz makes LAME write MPEG-2 frames.
  ASSERT_EQ(run("lame --quiet -V2 --resample 22.05 " + quote(wav) + " " + quote(low)), 0);
  for (const char* name : {"cut.mp3", "appended.mp3", "mpeg2.mp3"}) {
    SCOPED_TRACE(name);
    const auto mp3 = dir / name;
    expectReference(mp3, reference("mpg123 -q -s " + quote(mp3) + " > " + quote(dir / "ref.raw"), dir / "ref.raw"), 2);
  }
}

TEST_F(PluginDecode, FlacFilesMatchTheReferenceDecoder) {
  // Each entry is a file name, sox options, and the bytes per sample the bridge must report.
  for (const auto& [name, options, bytes] : std::vector<std::tuple<std::string, std::string, int>>{
           {"16.flac", "-r 44100 -b 16 -c 2", 2}, {"24.flac", "-r 96000 -b 24 -c 2", 3}, {"mono.flac", "-r 22050 -b 16 -c 1", 2}}) {
    SCOPED_TRACE(name);
    const auto wav = sox(name + ".wav", options);
    const auto flac = dir / name;
    ASSERT_EQ(run("flac -s -f -o " + quote(flac) + " " + quote(wav)), 0);
    const auto ref = dir / "ref.raw";
    expectReference(flac,
                    reference("flac -s -d -f --force-raw-format --endian=little --sign=signed -o " + quote(ref) + " " +
                                  quote(flac),
                              ref),
                    bytes);
  }
  // Encoded from a pipe: the stream does not know its length, the plug-in counts it.
  const auto raw = dir / "pipe.raw";
  // 5 s of raw PCM, encoded through a pipe so that the FLAC header carries no total sample count.
  ASSERT_EQ(run("sox -R -n -r 44100 -b 16 -c 2 -t raw " + quote(raw) + " synth 5 pinknoise"), 0);
  const auto piped = dir / "pipe.flac";
  ASSERT_EQ(run("sh -c " + quote("flac -s -c --force-raw-format --endian=little --sign=signed --channels=2 --bps=16 "
                                 "--sample-rate=44100 - < " + quote(raw) + " > " + quote(piped))),
            0);
  const Decoded unknown = decodeThroughBridge(piped);
  ASSERT_TRUE(unknown.opened);
  // The reported length is counted from the stream itself.
  EXPECT_EQ(unknown.lengthMs, 5000);
  EXPECT_TRUE(unknown.pcm == readFile(raw));

  // 32-bit samples do not fit the 24 bits the output carries: refused, never truncated.
  const auto wide = dir / "32.flac";
  ASSERT_EQ(run("sox -R -n -r 44100 -b 32 -c 2 " + quote(dir / "32.wav") + " synth 1 sine 440 && flac -s -f -o " +
                quote(wide) + " " + quote(dir / "32.wav")),
            0);
  // A 32-bit FLAC does not open.
  EXPECT_FALSE(decodeThroughBridge(wide).opened);
}

// No APE encoder is packaged for Debian: APE files come from the corpus.
TEST_F(PluginDecode, ApeFilesMatchTheirReferenceOutput) {
  SKIP_WITHOUT_CORPUS();
  for (const char* kind : {"sine_16s", "chirp_16s", "sine_16m", "sine_24s", "noise_16s", "multiframe_16s", "short_16s"}) {
    for (const char* level : {"c1000", "c2000", "c3000", "c4000", "c5000"}) {
      const auto ape = corpus() / "ape" / (std::string("ombs_") + kind + "_" + level + ".ape");
      // Kinds without a file at a given compression level are skipped.
      if (!fs::exists(ape)) continue;
      SCOPED_TRACE(ape.filename().string());
      const std::string ref = wavData(corpus() / "ape" / "ref" / (std::string("ombs_") + kind + "_ref.wav"));
      // Kinds named with 24 are 3 bytes per sample; the rest are 2.
      expectReference(ape, ref, std::string(kind).find("24") != std::string::npos ? 3 : 2);
    }
  }
  const auto ape = corpus() / "ape" / "mediafile_full.ape";
  // ffmpeg's s16le output is the reference for this file.
  expectReference(ape, reference("ffmpeg -loglevel error -y -i " + quote(ape) + " -f s16le " + quote(dir / "f.raw"), dir / "f.raw"), 2);
}

TEST_F(PluginDecode, DamagedFilesEndTheirStream) {
  const auto wav = sox("d.wav", "-r 44100 -b 16 -c 2");
  const auto mp3 = dir / "d.mp3";
  const auto flac = dir / "d.flac";
  ASSERT_EQ(run("lame --quiet -V2 " + quote(wav) + " " + quote(mp3)), 0);
  ASSERT_EQ(run("flac -s -f -o " + quote(flac) + " " + quote(wav)), 0);
  expectDamagedCopiesToEnd(mp3);
  expectDamagedCopiesToEnd(flac);
  // A path with no file behind it does not open.
  EXPECT_FALSE(decodeThroughBridge(dir / "missing.flac").opened);
}

TEST_F(PluginDecode, DamagedApeFilesEndTheirStream) {
  SKIP_WITHOUT_CORPUS();
  expectDamagedCopiesToEnd(corpus() / "ape" / "ombs_chirp_16s_c3000.ape");
}

// WavPack, ALAC, TTA: the samples as stored, 16 and 24 bits (ffmpeg's WavPack
// encoder keeps 24-bit input in 32-bit words, which come out at their top 24 bits).
TEST_F(PluginDecode, LosslessFormatsOfFfmpegDecodeToTheirWavExactly) {
  for (const int bits : {16, 24}) {
    const auto wav = sox("src" + std::to_string(bits) + ".wav", "-r 44100 -c 2 -b " + std::to_string(bits));
    for (const auto& [codec, ext] : std::vector<std::pair<std::string, std::string>>{
             {"wavpack", "wv"}, {"alac", "m4a"}, {"tta", "tta"}}) {
      SCOPED_TRACE(codec + " " + std::to_string(bits));
      const auto file = dir / (codec + std::to_string(bits) + "." + ext);
      ASSERT_EQ(run("ffmpeg -v error -y -i " + quote(wav) + " -c:a " + codec + " " + quote(file)), 0);
      // The reference is sox's raw conversion of the source WAV, at bits / 8 bytes per sample.
      expectReference(file, reference("sox " + quote(wav) + " -t raw " + quote(dir / "w.raw"), dir / "w.raw"), bits / 8);
    }
  }
}

// Vorbis, Opus, AAC, WMA: as many samples as ffmpeg gives, each the top 24
// bits of ffmpeg's own conversion to 32 bits.
TEST_F(PluginDecode, LossyFormatsOfFfmpegDecodeAsFfmpegDoes) {
  const auto wav = sox("lossy.wav", "-r 44100 -c 2 -b 16");
  for (const auto& [codec, file] : std::vector<std::pair<std::string, std::string>>{
           {"libvorbis", "v.ogg"}, {"libopus", "o.opus"}, {"aac", "a.m4a"}, {"aac -f adts", "raw.aac"},
           {"wmav2", "w.wma"}}) {
    SCOPED_TRACE(file);
    const auto path = dir / file;
    ASSERT_EQ(run("ffmpeg -v error -y -i " + quote(wav) + " -c:a " + codec + " " + quote(path)), 0);
    const std::string s32 = reference("ffmpeg -v error -y -i " + quote(path) + " -f s32le " + quote(dir / "r.raw"), dir / "r.raw");
    std::string top24;
    // Bytes 1 to 3 of each little-endian 32-bit sample are its top 24 bits.
    for (std::size_t i = 0; i + 4 <= s32.size(); i += 4) top24 += s32.substr(i + 1, 3);
    expectReference(path, top24, 3);
    // The 32-bit output always comes in whole stereo frames of 8 bytes.
    EXPECT_EQ(s32.size() % 8, 0u);
  }
}

TEST_F(PluginDecode, ContentDecidesWhateverTheExtensionSays) {
  const auto wav = sox("c.wav", "-r 44100 -c 2 -b 16");
  const auto wv = dir / "real.wv";
  ASSERT_EQ(run("ffmpeg -v error -y -i " + quote(wav) + " -c:a wavpack " + quote(wv)), 0);
  fs::copy_file(wv, dir / "named.ogg");
  // WavPack content named .ogg still decodes to the WAV's samples.
  expectReference(dir / "named.ogg", wavData(wav), 2);
  const auto opus = dir / "real.opus";
  ASSERT_EQ(run("ffmpeg -v error -y -i " + quote(wav) + " -c:a libopus " + quote(opus)), 0);
  fs::copy_file(opus, dir / "named.m4a");
  const Decoded d = decodeThroughBridge(dir / "named.m4a");
  ASSERT_TRUE(d.opened);
  // Opus content named .m4a opens and reports the Opus rate of 48000 Hz.
  EXPECT_EQ(d.rate, 48000);
  expectDamagedCopiesToEnd(wv);
  expectDamagedCopiesToEnd(opus);
  const auto m4a = dir / "a.m4a";
  ASSERT_EQ(run("ffmpeg -v error -y -i " + quote(wav) + " -c:a aac " + quote(m4a)), 0);
  expectDamagedCopiesToEnd(m4a);
}

TEST_F(PluginDecode, StopInTheMiddleAndSeekThenRead) {
  const auto wav = dir / "long.wav";
  // 120 s of a 440 Hz sine, long enough to seek to the middle.
  ASSERT_EQ(run("sox -R -n -r 44100 -b 16 -c 2 " + quote(wav) + " synth 120 sine 440"), 0);
  const auto flac = dir / "long.flac";
  ASSERT_EQ(run("flac -s -f -o " + quote(flac) + " " + quote(wav)), 0);
  const std::string pcm = wavData(wav);

  ASSERT_EQ(Initialise(nullptr, PLUGIN_DIR), 4);
  ASSERT_EQ(OpenStream(flac.c_str()), 1);
  EXPECT_EQ(GetTrackTotalTime(), 120000);
  std::vector<char> block(8200);
  // Reading 50 blocks first means the seek happens while decoding is under way.
  for (int i = 0; i < 50; ++i) ASSERT_GT(Read(block.data(), 9000), 0);
  // Seek returns the position it reached, in milliseconds.
  EXPECT_EQ(Seek(60000, 102), 60000);
  std::string after;
  while (after.size() < 100000) {
    const int n = Read(block.data(), 9000);
    ASSERT_GT(n, 0);
    after.append(block.data(), static_cast<std::size_t>(n));
  }
  // The blocks after a seek start at its target; a block the plug-in had in
  // hand while the ring was emptied may come first.
  const std::string expected = pcm.substr(60 * 176400, 50000);
  const auto at = after.find(expected);
  ASSERT_NE(at, std::string::npos);
  // At most two 8192-byte blocks from before the seek may come ahead of the target.
  EXPECT_LE(at, 2u * 8192);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(CloseStream(), 1);
  // CloseStream returns 1 within 2 s, even while the stream is in the middle of the file.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  CleanUp();
}

}  // namespace

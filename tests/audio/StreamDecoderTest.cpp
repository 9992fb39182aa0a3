// The plug-in decoder class and the stream decoder over the real bridge,
// with the test tone plug-in whose PCM is known byte for byte.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "../bridge/ToneFormat.h"
#include "audio/StreamDecoder.h"
#include "audio/PluginDecoder.h"
#include "audio/WavLoader.h"
#include "support/StateFixture.h"
#include "support/Tools.h"

namespace sonavue {
namespace {

using namespace test;
namespace fs = std::filesystem;

class StreamDecoder : public StateFixture {
 protected:
  TempDir plugins;
  StreamDecoder() { fs::copy_file(fs::path(TEST_PLUGIN_DIR) / "in_tone.so", plugins / "in_tone.so"); }

  std::string tone(int rate, int channels, int bits, std::int64_t bytes) {
    const auto p = dir / (std::to_string(rate) + "-" + std::to_string(channels) + "-" + std::to_string(bits) + "-" +
                          std::to_string(bytes) + ".tone");
    writeFile(p, "");
    return p.string();
  }
  static FileInfo header(int bits) {
    FileInfo info;
    info.bitspersample = bits;
    return info;
  }
  std::unique_ptr<PluginDecoder> opened(const std::string& file) {
    auto plugin = std::make_unique<PluginDecoder>(INBRIDGE_LIBRARY);
    plugin->Init(plugins.path().string(), nullptr);
    EXPECT_EQ(plugin->PluginCount(), 1);
    EXPECT_TRUE(plugin->OpenFile(file));
    return plugin;
  }
  // The first-channel sample of frame f of the tone, as the decoded audio holds it.
  static double toneSample(std::int64_t f, int channels, int bits) {
    const std::uint32_t seed = tone::seedOf("in_tone.so");
    const std::int64_t at = f * channels * (bits / 8);
    std::uint8_t b[3];
    for (int i = 0; i < bits / 8; ++i) b[i] = tone::patternByte(seed, at + i);
    return bits == 16 ? BytesToInt(b[0], b[1]) / 32768.0 : BytesToLong(0, b[0], b[1], b[2]) / 2147483648.0;
  }
};

TEST_F(StreamDecoder, TheByteBudgetComesFromTheLengthAndTheRealSampleWidth) {
  // 10000 ms of stereo 16-bit at 44100 Hz: 1764000 bytes, never more.
  auto plugin = opened(tone(44100, 2, 16, 1'764'000));
  EXPECT_EQ(plugin->TrackTotalTime(), 10000);
  std::int64_t total = 0;
  for (std::int32_t n; (n = plugin->ConvertChunk()) > 0;) {
    EXPECT_LE(n, 4 * 8200);
    total += n;
  }
  EXPECT_EQ(total, 1'764'000);
  EXPECT_EQ(plugin->ConvertChunk(), 0);

  // 24-bit streams decode to their end, not two thirds of the way.
  plugin.reset();
  plugin = opened(tone(48000, 2, 24, 2'880'000));
  EXPECT_EQ(plugin->BytesPerSample(), 3);
  total = 0;
  for (std::int32_t n; (n = plugin->ConvertChunk()) > 0;) total += n;
  EXPECT_EQ(total, 2'880'000);
}

TEST_F(StreamDecoder, AStreamShorterThanItsLengthReportsWhatItReadAndEnds) {
  // 1000 bytes more than whole milliseconds: the length rounds up, the budget overshoots.
  auto plugin = opened(tone(44100, 2, 16, 176'400 + 1000));
  std::int64_t total = 0;
  int chunks = 0;
  for (std::int32_t n; (n = plugin->ConvertChunk()) > 0; ++chunks) total += n;
  EXPECT_EQ(total, 176'400 + 1000);
  EXPECT_EQ(plugin->ConvertChunk(), 0);
}

TEST_F(StreamDecoder, OpenCloseAndTheClosedState) {
  auto plugin = opened(tone(8000, 1, 16, 16000));
  std::byte* buffer = plugin->ReadBufferPtr();
  ASSERT_NE(buffer, nullptr);
  // A second file closes the first; the buffer stays.
  ASSERT_TRUE(plugin->OpenFile(tone(8000, 2, 16, 32000)));
  EXPECT_EQ(plugin->ReadBufferPtr(), buffer);
  EXPECT_EQ(plugin->Channels(), 2);
  plugin->CloseFile();
  EXPECT_FALSE(plugin->FileIsOpen());
  EXPECT_EQ(plugin->ReadBufferPtr(), nullptr);
  EXPECT_EQ(plugin->Percent(), 0);
  EXPECT_EQ(plugin->SampleRate(), 0);
  EXPECT_EQ(plugin->ConvertChunk(), 0);
}

TEST_F(StreamDecoder, AMissingBridgeOrExportReadsAsNoPlugins) {
  for (const fs::path& library : {fs::path("/nowhere/libInbridge.so"), fs::path(TEST_PLUGIN_DIR) / "in_noexport.so"}) {
    PluginDecoder plugin(library);
    plugin.Init(plugins.path().string(), nullptr);
    EXPECT_EQ(plugin.PluginCount(), 0);
    EXPECT_FALSE(plugin.OpenFile(tone(8000, 1, 16, 100)));
  }
}

TEST_F(StreamDecoder, DecodeKeepsTheFirstChannelAndCutsToCountPlusOne) {
  auto plugin = opened(tone(44100, 2, 16, 100'000));
  const LoadResult loaded = decodeStream(*plugin, header(16), progress);
  ASSERT_FALSE(loaded.failure) << loaded.failure->message;
  const DecodedAudio& audio = loaded.audio;
  ASSERT_EQ(audio.samples.size(), 25'001u);
  EXPECT_EQ(audio.samplecount, 25'000);
  for (std::int64_t f : {0, 1, 2047, 2048, 24'999}) EXPECT_EQ(audio.samples[static_cast<std::size_t>(f)], toneSample(f, 2, 16));
  EXPECT_EQ(audio.samples[audio.samples.size() - 1], 0.0);
  EXPECT_EQ(audio.samplerate, 44100);
  EXPECT_EQ(audio.channels, 2);
  EXPECT_FALSE(progress.values.empty());
  EXPECT_EQ(progress.values.back(), 100);
}

TEST_F(StreamDecoder, GrowthPastTwoMillionSamples) {
  const std::int64_t frames = 2'000'100;
  auto plugin = opened(tone(96000, 1, 24, frames * 3));
  const LoadResult loaded = decodeStream(*plugin, header(24), progress);
  ASSERT_FALSE(loaded.failure);
  EXPECT_EQ(loaded.audio.samplecount, frames);
  ASSERT_EQ(loaded.audio.samples.size(), static_cast<std::size_t>(frames) + 1);
  for (const std::int64_t f : std::vector<std::int64_t>{0, 1'999'999, 2'000'000, 2'000'001, frames - 1}) {
    EXPECT_EQ(loaded.audio.samples[static_cast<std::size_t>(f)], toneSample(f, 1, 24)) << f;
  }
}

TEST_F(StreamDecoder, AnEmptyStreamRaisesOneProgressEvent) {
  auto plugin = opened(tone(44100, 2, 16, 4));  // one frame: a length of 1 ms, a budget of 176 bytes
  ASSERT_TRUE(plugin->FileIsOpen());
  plugin->ConvertChunk();  // the stream is used up before the decoder starts
  const LoadResult loaded = decodeStream(*plugin, header(16), progress);
  EXPECT_FALSE(loaded.failure);
  EXPECT_EQ(progress.values.size(), 1u);
  EXPECT_EQ(loaded.audio.samplecount, 0);
  EXPECT_EQ(loaded.audio.samples.size(), 1u);
}

TEST_F(StreamDecoder, CancelStopsAfterTheCurrentChunkAndClosesTheStream) {
  auto plugin = opened(tone(44100, 2, 16, 50'000'000));
  progress.cancelWhen = [](const RecordingProgress& p) { return p.values.size() == 3; };
  const LoadResult loaded = decodeStream(*plugin, header(16), progress);
  EXPECT_FALSE(loaded.failure);
  EXPECT_TRUE(loaded.cancelled);
  EXPECT_EQ(progress.values.size(), 3u);
  EXPECT_FALSE(plugin->FileIsOpen());
  EXPECT_EQ(loaded.audio.samplecount, 3 * 4 * 8192 / 4);
  // Not cut after a cancel: as large as the track's length made it at the start.
  EXPECT_GE(loaded.audio.samples.size(), 50'000'000u / 4 + 1);
}

TEST_F(StreamDecoder, FailuresAreReportedAndReleaseTheSamples) {
  // A track of no length: Percent cannot divide by it.
  auto plugin = opened(tone(44100, 2, 16, 0));
  LoadResult loaded = decodeStream(*plugin, header(16), progress);
  EXPECT_FALSE(shown(loaded.failure));
  EXPECT_EQ(onlyError(), "Failed to load file|Division by zero: the input plugin reports a track length of 0");
  EXPECT_EQ(loaded.audio.samples.size(), 1u);
  EXPECT_FALSE(plugin->FileIsOpen());

  // The header said 16 bits, the stream has 24: no garbage is converted.
  errors.clear();
  plugin.reset();
  plugin = opened(tone(44100, 2, 24, 60'000));
  loaded = decodeStream(*plugin, header(16), progress);
  shown(loaded.failure);
  EXPECT_EQ(onlyError(), "Failed to load file|The decoded audio has 24 bits per sample, the file's header 16#Sonavue "
                         "cannot convert it");
}

}  // namespace
}  // namespace sonavue

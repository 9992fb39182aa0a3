#include "audio/StreamDecoder.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "audio/SampleConversion.h"
#include "audio/PluginDecoder.h"
#include "core/Progress.h"
#include "core/Messages.h"
#include "platform/Prefault.h"

namespace sonavue {
namespace {

constexpr double kFramesPerByte = 64;

// The header promised one sample width, the decoder delivers another.
struct WidthMismatch {
  Failure failure;
};

void decodeChunks(PluginDecoder& plugin, const FileInfo& info, Progress& progress, ChannelsKept kept, LoadResult& result) {
  DecodedAudio& audio = result.audio;
  if (!plugin.FileIsOpen()) return;
  audio.samplerate = plugin.SampleRate();
  audio.channels = static_cast<std::int16_t>(plugin.Channels());
  audio.samplecount = 0;
  // Room for the whole track at once, from its length (at least the designed
  // first step): the elements are not zero-filled, and a stream that outruns
  // its length still grows by the designed step. A length that the file's
  // size cannot hold (a container's damaged duration) reserves no more than
  // that size can: audio compresses to no less than a byte for every 64
  // frames, silence aside, which then grows as it comes.
  const double expectedFrames = std::ceil(static_cast<double>(plugin.TrackTotalTime()) * audio.samplerate / 1000);
  const double mostFrames = audio.filelength > 0 ? static_cast<double>(audio.filelength) * kFramesPerByte : 1e10;
  std::size_t initial = kSampleGrowth;
  if (expectedFrames > static_cast<double>(kSampleGrowth)) {
    initial = static_cast<std::size_t>(std::min({expectedFrames, std::max(mostFrames, static_cast<double>(kSampleGrowth)), 1e10}));
  }
  // A format whose header reader leaves the width open takes the decoder's.
  audio.bitspersample = info.bitspersample != 0 ? info.bitspersample : plugin.BytesPerSample() * 8;
  const int w = audio.bitspersample;
  if (plugin.BytesPerSample() * 8 != w || (w != 16 && w != 24)) throw WidthMismatch{widthMismatch(plugin.BytesPerSample() * 8, w)};
  const int sampleBytes = w / 8;
  const std::int64_t frameBytes = static_cast<std::int64_t>(audio.channels) * sampleBytes;
  if (frameBytes <= 0) throw WidthMismatch{widthMismatch(0, w)};

  audio.samples = Samples(w);
  audio.samples.resize(initial + 1);
  const Prefault prefault(audio.samples.data(), audio.samples.bytes());
  const bool second = kept == ChannelsKept::FirstTwo && audio.channels == 2;
  if (second) {
    audio.second = Samples(w);
    audio.second.resize(initial + 1);
  }
  // Both channels grow together, so that a sample of one has its partner at the same index.
  const auto resizeKept = [&](std::size_t size) {
    audio.samples.resize(size);
    if (second) audio.second.resize(size);
  };

  while (true) {
    const std::int32_t n = plugin.ConvertChunk();
    if (n < 1) {
      resizeKept(static_cast<std::size_t>(audio.samplecount) + 1);
      audio.samples.set(static_cast<std::size_t>(audio.samplecount), 0);
      if (second) audio.second.set(static_cast<std::size_t>(audio.samplecount), 0);
    } else {
      // Straight from the transfer buffer: it holds the whole chunk until the next call.
      const auto* chunk = reinterpret_cast<const std::uint8_t*>(plugin.ReadBufferPtr());
      // Grow (once per chunk) when the chunk's last sample would not fit.
      const std::int64_t last = audio.samplecount + (n - sampleBytes) / frameBytes;
      if (last >= static_cast<std::int64_t>(audio.samples.size())) resizeKept(audio.samples.size() + kSampleGrowth);
      const std::int64_t frames = n >= sampleBytes ? (n - sampleBytes) / frameBytes + 1 : 0;
      if (w == 16) {
        std::int16_t* out = audio.samples.data16() + audio.samplecount;
        for (std::int64_t f = 0; f < frames; ++f) out[f] = sample16(chunk + f * frameBytes);
        if (second) {
          std::int16_t* out2 = audio.second.data16() + audio.samplecount;
          for (std::int64_t f = 0; f < frames; ++f) out2[f] = sample16(chunk + f * frameBytes + sampleBytes);
        }
      } else {
        std::int32_t* out = audio.samples.data24() + audio.samplecount;
        for (std::int64_t f = 0; f < frames; ++f) out[f] = sample24(chunk + f * frameBytes);
        if (second) {
          std::int32_t* out2 = audio.second.data24() + audio.samplecount;
          for (std::int64_t f = 0; f < frames; ++f) out2[f] = sample24(chunk + f * frameBytes + sampleBytes);
        }
      }
      audio.samplecount += frames;
    }
    progress.decoded(audio, audio.samplecount, static_cast<std::int64_t>(expectedFrames));
    progress.value(plugin.Percent());
    if (n < 1) break;
    if (progress.cancelled()) {
      result.cancelled = true;
      break;
    }
  }
  if (result.cancelled && plugin.FileIsOpen()) plugin.CloseFile();
}

}  // namespace

LoadResult decodeStream(PluginDecoder& plugin, const FileInfo& info, Progress& progress, ChannelsKept kept) {
  LoadResult result;
  result.audio.filelength = info.filelength;
  try {
    decodeChunks(plugin, info, progress, kept, result);
  } catch (const WidthMismatch& mismatch) {
    result.failure = mismatch.failure;
  } catch (const std::bad_alloc&) {
    result.failure = describe(Problem::OutOfMemory);
  } catch (const std::exception& failure) {
    result.failure = describe(Problem::LoadFailed, failure.what());
  }
  if (result.failure) {
    if (plugin.FileIsOpen()) plugin.CloseFile();
    result.audio.samples.reset();
    result.audio.second = Samples(16);
  }
  return result;
}

}  // namespace sonavue

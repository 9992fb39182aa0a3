/*
 * Decodes an open plug-in stream into the shared AppState's audio and keeps the first channel of
 * each frame as one sample value. Decode clears the cancel flag and the last error, then
 * decodeChunks pulls chunks until the stream ends or the flag is set. It reports the percent and
 * yields to the host after every chunk. Any exception leaves the samples empty and records the
 * failure. audio.bitspersample must hold the expected width before Decode, because it is compared
 * with the decoder's width.
 */
#include "audio/cReadWAV.h"

#include <cstring>
#include <stdexcept>
#include <string>
#include <new>
#include <vector>

#include "audio/SampleConversion.h"
#include "audio/cWinAmpPlugin.h"
#include "core/AppState.h"
#include "core/Host.h"
#include "core/Messages.h"

namespace sonavue {
namespace {

// The header promised one sample width, the decoder delivers another.
class WidthMismatch : public std::runtime_error {
 public:
  WidthMismatch(int header, int stream)
      : std::runtime_error(describe(Problem::WidthMismatch, std::to_string(stream) + " " + std::to_string(header)).message) {}
};

}  // namespace

cReadWAV::cReadWAV(AppState& state, Host& host, ProgressEvent progress)
    : state_(state), host_(host), progress_(std::move(progress)) {}

void cReadWAV::Decode(cWinAmpPlugin& plugin) {
  state_.cancelflag = false;
  error_.reset();
  try {
    decodeChunks(plugin);
  } catch (const std::bad_alloc&) {
    fail(plugin, describe(Problem::OutOfMemory));
  } catch (const std::exception& failure) {
    fail(plugin, describe(Problem::LoadFailed, failure.what()));
  }
}

void cReadWAV::decodeChunks(cWinAmpPlugin& plugin) {
  if (!plugin.FileIsOpen()) return;
  DecodedAudio& audio = state_.audio;
  audio.samplerate = plugin.SampleRate();
  audio.channels = static_cast<std::int16_t>(plugin.Channels());
  audio.samplecount = 0;
  audio.samples.assign(kGrowth + 1, 0.0);
  // Room for the whole track up front, so that growing in steps does not copy
  // what is already decoded each time.
  const double expectedFrames = static_cast<double>(plugin.TrackTotalTime()) * audio.samplerate / 1000;
  // A length is reserved only when it is positive and below 1e9 frames; otherwise the samples grow
  // by kGrowth as they come.
  if (expectedFrames > 0 && expectedFrames < 1e9) {
    audio.samples.reserve(static_cast<std::size_t>(expectedFrames) + 2 * kGrowth);
  }

  const int w = audio.bitspersample;
  if (plugin.BytesPerSample() * 8 != w || (w != 16 && w != 24)) throw WidthMismatch(w, plugin.BytesPerSample() * 8);
  const int sampleBytes = w / 8;
  const std::int64_t frameBytes = static_cast<std::int64_t>(audio.channels) * sampleBytes;
  if (frameBytes <= 0) throw WidthMismatch(w, 0);

  std::vector<std::uint8_t> chunk;
  while (true) {
    const std::int32_t n = plugin.ConvertChunk(1);
    if (n < 1) {
      // At the end the vector is cut to the samples plus one spare element, and that element holds
      // 0.
      audio.samples.resize(static_cast<std::size_t>(audio.samplecount) + 1);
    } else {
      chunk.resize(static_cast<std::size_t>(n) + 1);
      std::memcpy(chunk.data(), plugin.ReadBufferPtr(1), static_cast<std::size_t>(n));
      // Grow (once per chunk) when the chunk's last sample would not fit.
      const std::int64_t last = audio.samplecount + (n - sampleBytes) / frameBytes;
      if (last >= static_cast<std::int64_t>(audio.samples.size())) audio.samples.resize(audio.samples.size() + kGrowth, 0.0);
      for (std::int64_t i = 0; i <= n - sampleBytes; i += frameBytes) {
        const std::uint8_t* p = chunk.data() + i;
        audio.samples[static_cast<std::size_t>(audio.samplecount++)] = w == 16 ? sample16(p) : sample24(p);
      }
    }
    const std::int32_t percent = plugin.Percent();
    progress_(percent, state_.cancelflag);
    host_.yield();
    // The end of the stream stops the loop only after a last progress report.
    if (n < 1 || state_.cancelflag) break;
  }
  if (state_.cancelflag && plugin.FileIsOpen()) plugin.CloseFile();
}

void cReadWAV::fail(cWinAmpPlugin& plugin, Failure failure) {
  if (plugin.FileIsOpen()) plugin.CloseFile();
  // A single 0 is left, the same shape as a decode that ends with no samples and one spare
  // element.
  state_.audio.samples.assign(1, 0.0);
  error_ = std::move(failure);
}

}  // namespace sonavue

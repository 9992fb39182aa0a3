/*
 * Plays a file through the first registered input plug-in that claims it. The plug-in writes into
 * an emulated output, and the bridge reads that output's ring and format. OpenStream closes any
 * open stream, resets the ring, calls the plug-in's Play, then waits for the plug-in's thread to
 * open the output. beginRead refreshes the progress percent before each block. Seek and
 * CloseStream act on the plug-in only while playing_ is 1 and stopped_ is 0.
 */
#include "StreamBridge.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <thread>

#include "OutputEmulator.h"

namespace inbridge {
namespace {

std::string lowerCase(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; });
  return s;
}

}  // namespace

StreamBridge::StreamBridge(const PluginRegistry& registry) : registry_(registry) { clearOutputModule(); }

std::string StreamBridge::extensionOf(const std::string& path) {
  const auto dot = path.find_last_of('.');
  // More than four characters after the last dot, or no dot at all, falls back to "wav":
  // "Song.FLAC" gives "flac", while "notes" and "a.backup" give "wav".
  if (dot == std::string::npos || path.size() - dot > 5) return "wav";
  return lowerCase(path.substr(dot + 1));
}

int StreamBridge::OpenStream(const char* path) {
  // Two decoders must never feed one ring: the open stream goes first.
  CloseStream();
  Output& out = output();
  stopped_ = 0;
  playing_ = 0;
  out.format.clear();
  out.ring.reopen();

  const std::string file = path ? path : "";
  const std::string ext = extensionOf(file);
  bufferSize_ = kBufferSize;
  current_.reset();
  for (const PluginEntry& entry : registry_.entries()) {
    current_ = entry;
    // The match is a substring search of the lowercased list, so an extension "mp" would also
    // match an entry "mp3;mp2".
    if ((entry.record->IsOurFile && entry.record->IsOurFile(file.c_str()) != 0) ||
        lowerCase(entry.extensions).find(ext) != std::string::npos) {
      break;
    }
    current_.reset();
  }
  // Only a plug-in that writes through an output module can be captured here.
  if (!current_ || current_->record->UsesOutputPlug == 0) return 0;

  In_Module& plugin = *current_->record;
  installOutput(plugin);
  // These placeholders hold until the plug-in opens the output with its real format.
  channels_ = 2;
  sampleRate_ = 44100;
  if (plugin.Play(file.c_str()) != 0) return 0;

  // The plug-in's own thread opens the output; a plug-in that never does is stopped.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(INBRIDGE_OPEN_TIMEOUT_MS);
  while (out.format.outputopen == 0) {
    if (std::chrono::steady_clock::now() >= deadline) {
      out.ring.close();
      plugin.Stop();
      return 0;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  channels_ = out.format.channels;
  sampleRate_ = out.format.samplerate;
  playing_ = 1;
  return 1;
}

void StreamBridge::updatePercent() {
  In_Module* p = plugin();
  const int t = p && p->GetOutputTime ? p->GetOutputTime() : 0;
  const int length = p && p->GetLength ? p->GetLength() : 0;
  if (length == 0) {
    percent_ = 0;
    return;
  }
  const OutputFormat& f = output().format;
  const std::int64_t perSecond = static_cast<std::int64_t>(f.samplerate) * f.channels;
  const std::int64_t buffered = output().ring.bufferedBytes();
  // Quotient and remainder are scaled separately, so the whole byte count is never multiplied by
  // 1000. With 44100 Hz stereo, perSecond is 88200, and 176400 buffered bytes give 2000, halved
  // for 16-bit samples to 1000 ms.
  std::int64_t bufferedMs = perSecond == 0 ? 0 : buffered / perSecond * 1000 + buffered % perSecond * 1000 / perSecond;
  if (f.bitspersample == 16) bufferedMs /= 2;
  // The percent counts what has been heard: output time minus the buffered audio. For example,
  // 30000 minus 1000 over 290000 gives 10.
  percent_ = static_cast<int>((t - bufferedMs) * 100.0 / length);
}

bool StreamBridge::beginRead() {
  if (output().format.outputopen == 0) return false;
  updatePercent();
  return true;
}

int StreamBridge::CloseStream() {
  // stopped_ stays 1 until the next OpenStream, so Stop runs at most once per stream.
  if (stopped_ == 0 && playing_ == 1) {
    stopped_ = 1;
    // A writer waiting for a free slot is let go, so that Stop can end its thread.
    output().ring.close();
    plugin()->Stop();
  }
  percent_ = 0;
  playing_ = 0;
  return 1;
}

int StreamBridge::Seek(int value, int mode) {
  const int length = TotalTime();
  int target = 0;
  if (mode == kSeekPercent) {
    // 50 percent of a 200000 ms length targets 100000 ms; an unknown mode targets 0.
    target = static_cast<int>(std::clamp(value, 0, 99) / 100.0 * length);
  } else if (mode == kSeekMilliseconds) {
    target = value;
  }
  if (stopped_ == 0 && playing_ == 1) {
    // Blocks already buffered, and any the plug-in writes before it has
    // moved and flushed its output, belong to the old position.
    output().ring.ResetRing();
    output().ring.expectFlush(std::chrono::milliseconds(INBRIDGE_SEEK_FLUSH_MS));
    plugin()->SetOutputTime(target);
    plugin()->UnPause();
  }
  return target;
}

int StreamBridge::TotalTime() const {
  In_Module* p = plugin();
  return p && p->GetLength ? p->GetLength() : 0;
}

int StreamBridge::CurrentTime() const {
  In_Module* p = plugin();
  return p && p->GetOutputTime ? p->GetOutputTime() : 0;
}

int StreamBridge::bytesPerSample() const { return output().format.bitspersample / 8; }

}  // namespace inbridge

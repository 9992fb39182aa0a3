#pragma once
// The bridge object: picks the plug-in for a file, plays it into the emulated
// output, and hands the PCM out block by block.
#include <atomic>
#include <chrono>
#include <optional>
#include <string>

#include "PluginRegistry.h"

#ifndef INBRIDGE_OPEN_TIMEOUT_MS
#define INBRIDGE_OPEN_TIMEOUT_MS 10000
#endif
#ifndef INBRIDGE_READ_TIMEOUT_MS
#define INBRIDGE_READ_TIMEOUT_MS 30000
#endif
// How long the first Read after a seek waits for the plug-in to flush.
#ifndef INBRIDGE_SEEK_FLUSH_MS
#define INBRIDGE_SEEK_FLUSH_MS 1000
#endif

namespace inbridge {

inline constexpr int kBufferSize = 9000;
inline constexpr int kSeekPercent = 101;
inline constexpr int kSeekMilliseconds = 102;

class StreamBridge {
 public:
  explicit StreamBridge(const PluginRegistry& registry);

  int OpenStream(const char* path);
  // Read in two halves around the wait for a block, which the caller does on
  // the ring without the exports' lock: false when no output is open.
  bool beginRead();
  static constexpr std::chrono::milliseconds kReadTimeout{INBRIDGE_READ_TIMEOUT_MS};
  int CloseStream();
  int Seek(int value, int mode);
  int TotalTime() const;
  int CurrentTime() const;

  int bufferSize() const { return bufferSize_; }
  int channels() const { return channels_; }
  int sampleRate() const { return sampleRate_; }
  int percent() const { return percent_; }
  int bytesPerSample() const;

 private:
  In_Module* plugin() const { return current_ ? current_->record : nullptr; }
  // The extension as OpenStream matches it: at most four characters after the last dot, else "wav".
  static std::string extensionOf(const std::string& path);
  void updatePercent();

  const PluginRegistry& registry_;
  std::optional<PluginEntry> current_;
  int bufferSize_ = 0;
  int channels_ = 2;
  int sampleRate_ = 44100;
  int percent_ = 0;
  std::atomic<int> playing_{0};
  std::atomic<int> stopped_{0};
};

}  // namespace inbridge

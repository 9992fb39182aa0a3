#pragma once
// The plug-in decoder class (the design's cWinAmpPlugin), the program's door
// to the decoder bridge: binds libInbridge.so by name at the first call, keeps
// the state of one open stream, owns the transfer buffers that the bridge's
// Read fills, and turns one-block reads into chunks of up to four blocks
// within a byte budget taken from the track length.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/Messages.h"
#include "platform/SharedLibrary.h"

namespace sonavue {

// Raised by Percent for a track of no length.
class DivisionByZero : public std::runtime_error {
 public:
  DivisionByZero() : std::runtime_error(kDivisionByZeroText) {}
};

class PluginDecoder {
 public:
  // `bridgeLibrary` is loaded at the first call that needs it.
  explicit PluginDecoder(std::filesystem::path bridgeLibrary);
  ~PluginDecoder();
  PluginDecoder(const PluginDecoder&) = delete;
  PluginDecoder& operator=(const PluginDecoder&) = delete;

  void Init(const std::string& pluginFolder, void* mainWindow);
  bool OpenFile(const std::string& path);
  bool FileIsOpen() const { return open_; }
  void CloseFile();
  std::int32_t Percent();
  std::int32_t SampleRate();
  std::int32_t Channels();
  std::int32_t TrackTotalTime();
  std::int32_t TrackCurrentTime();
  std::int32_t PluginCount();
  // Fills the transfer buffer with up to four blocks; the bytes it holds now.
  std::int32_t ConvertChunk();
  // The transfer buffer's address; null when no stream is open.
  std::byte* ReadBufferPtr();
  // The sample width of the open stream in bytes, as the bridge reports it.
  std::int32_t BytesPerSample() const { return bytesPerSample_; }

 private:
  struct Exports;
  Exports& bridge();
  bool AllocBuffers();
  void FreeBuffers();
  void ShutDown();
  std::int64_t budget();

  std::filesystem::path libraryPath_;
  std::unique_ptr<Exports> exports_;
  std::int32_t pluginCount_ = 0;
  bool open_ = false;
  std::int32_t bufferSize_ = 0;
  std::int32_t bytesPerSample_ = 2;
  std::int64_t expectedBytes_ = 0;
  std::int64_t deliveredBytes_ = 0;
  std::vector<std::byte> buffer_;  // where a chunk is read to
};

}  // namespace sonavue

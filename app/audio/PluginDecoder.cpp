/*
 * Loads the decoder bridge library at first use and drives one stream through it. Init passes the
 * plug-in folder and window to the bridge and keeps the plug-in count, which must be positive
 * before OpenFile opens anything. OpenFile then sizes a transfer buffer of four bridge blocks and
 * sets a byte budget from the track length. ConvertChunk fills that buffer until the budget is met
 * or the stream ends, and the count of delivered bytes drives TrackCurrentTime and Percent; the
 * destructor calls the bridge's CleanUp only when Init reported plug-ins.
 */
#include "audio/PluginDecoder.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace sonavue {
namespace {

// The transfer buffer holds this many bridge blocks, and ConvertChunk reads at most this many
// times per call.
constexpr int kReadsPerChunk = 4;

}  // namespace

// The bridge's functions, looked up by name once the library is loaded. A
// library or function that is missing reads as a bridge without plug-ins.
struct PluginDecoder::Exports {
  explicit Exports(const std::filesystem::path& file) : library(file) {
    Initialise = library.function<decltype(Initialise)>("Initialise");
    CleanUp = library.function<decltype(CleanUp)>("CleanUp");
    OpenStream = library.function<decltype(OpenStream)>("OpenStream");
    CloseStream = library.function<decltype(CloseStream)>("CloseStream");
    Read = library.function<decltype(Read)>("Read");
    GetBufferSize = library.function<decltype(GetBufferSize)>("GetBufferSize");
    GetSampleRate = library.function<decltype(GetSampleRate)>("GetSampleRate");
    GetChannels = library.function<decltype(GetChannels)>("GetChannels");
    GetBytesPerSample = library.function<decltype(GetBytesPerSample)>("GetBytesPerSample");
    GetTrackTotalTime = library.function<decltype(GetTrackTotalTime)>("GetTrackTotalTime");
    GetPluginCount = library.function<decltype(GetPluginCount)>("GetPluginCount");
    // Every other bridge function is reached only through an open stream or a positive plug-in
    // count, and both need complete to be true.
    complete = Initialise && CleanUp && OpenStream && CloseStream && Read && GetBufferSize && GetSampleRate &&
               GetChannels && GetBytesPerSample && GetTrackTotalTime && GetPluginCount;
  }
  SharedLibrary library;
  bool complete = false;
  int (*Initialise)(void*, const char*) = nullptr;
  void (*CleanUp)() = nullptr;
  int (*OpenStream)(const char*) = nullptr;
  int (*CloseStream)() = nullptr;
  int (*Read)(void*, int) = nullptr;
  int (*GetBufferSize)() = nullptr;
  int (*GetSampleRate)() = nullptr;
  int (*GetChannels)() = nullptr;
  int (*GetBytesPerSample)() = nullptr;
  int (*GetTrackTotalTime)() = nullptr;
  int (*GetPluginCount)() = nullptr;
};

PluginDecoder::PluginDecoder(std::filesystem::path bridgeLibrary) : libraryPath_(std::move(bridgeLibrary)) {}

PluginDecoder::~PluginDecoder() { ShutDown(); }

PluginDecoder::Exports& PluginDecoder::bridge() {
  // The library is bound once; later calls reuse the same Exports.
  if (!exports_) exports_ = std::make_unique<Exports>(libraryPath_);
  return *exports_;
}

void PluginDecoder::Init(const std::string& pluginFolder, void* mainWindow) {
  Exports& b = bridge();
  pluginCount_ = b.complete ? b.Initialise(mainWindow, pluginFolder.c_str()) : 0;
}

std::int64_t PluginDecoder::budget() {
  Exports& b = bridge();
  // The track length is in milliseconds: 44100 Hz, 1000 ms, 2 channels and 2 bytes per sample give
  // 176400 bytes.
  return static_cast<std::int64_t>(std::nearbyint(static_cast<double>(b.GetSampleRate()) * b.GetTrackTotalTime() *
                                                  b.GetChannels() * bytesPerSample_ / 1000));
}

bool PluginDecoder::OpenFile(const std::string& path) {
  // Any stream that is already open is closed first.
  CloseFile();
  if (pluginCount_ <= 0) return false;
  Exports& b = bridge();
  if (b.OpenStream(path.c_str()) == 0) return false;
  bufferSize_ = b.GetBufferSize();
  if (!AllocBuffers()) {
    CloseFile();
    return false;
  }
  // The budget counts the stream's real sample width.
  bytesPerSample_ = b.GetBytesPerSample() > 0 ? b.GetBytesPerSample() : 2;
  // The budget and the delivered count start again for each stream; ConvertChunk returns 0 once
  // delivered reaches expected.
  expectedBytes_ = budget();
  deliveredBytes_ = 0;
  open_ = true;
  return true;
}

void PluginDecoder::CloseFile() {
  if (!open_) return;
  bridge().CloseStream();
  open_ = false;
}

std::int32_t PluginDecoder::Percent() {
  if (!open_) return 0;
  const std::int32_t total = TrackTotalTime();
  // Example: 30000 ms delivered of a 120000 ms track gives 25.
  if (total == 0) throw DivisionByZero();
  return static_cast<std::int32_t>(std::nearbyint(static_cast<double>(TrackCurrentTime()) * 100 / total));
}

std::int32_t PluginDecoder::SampleRate() { return open_ ? bridge().GetSampleRate() : 0; }

std::int32_t PluginDecoder::Channels() { return open_ ? bridge().GetChannels() : 0; }

std::int32_t PluginDecoder::TrackTotalTime() { return open_ ? bridge().GetTrackTotalTime() : 0; }

std::int32_t PluginDecoder::TrackCurrentTime() {
  if (!open_) return 0;
  const double perSecond = static_cast<double>(bridge().GetSampleRate()) * bridge().GetChannels() * bytesPerSample_;
  if (perSecond <= 0) return 0;
  // The position follows the bytes delivered, not the bridge: 176400 bytes at 44100 Hz, stereo, 2
  // bytes per sample give 1000 ms.
  return static_cast<std::int32_t>(std::nearbyint(static_cast<double>(deliveredBytes_) / perSecond * 1000));
}

std::int32_t PluginDecoder::PluginCount() {
  Exports& b = bridge();
  return b.complete ? b.GetPluginCount() : 0;
}

std::int32_t PluginDecoder::ConvertChunk() {
  // A return of 0 tells the caller that the stream is finished.
  if (!open_ || deliveredBytes_ >= expectedBytes_ || buffer_.empty()) return 0;
  Exports& b = bridge();
  std::byte* write = buffer_.data();
  std::int64_t chunk = 0;
  for (int i = 0; i < kReadsPerChunk; ++i) {
    const int n = b.Read(write, bufferSize_);
    if (n == 0) {
      // The stream has ended: later calls give nothing, this one what it read.
      deliveredBytes_ = std::max(deliveredBytes_, expectedBytes_);
      return static_cast<std::int32_t>(chunk);
    }
    expectedBytes_ = budget();  // a plug-in may refine the length while it decodes
    write += n;
    chunk += n;
    if (deliveredBytes_ + chunk >= expectedBytes_) {
      // The chunk is cut to what the budget still allows: with 900 delivered, 1000 expected and
      // 300 read, it returns 100. The max covers a refined budget that fell below what was already
      // delivered.
      chunk = std::max<std::int64_t>(expectedBytes_ - deliveredBytes_, 0);
      break;
    }
  }
  deliveredBytes_ += chunk;
  return static_cast<std::int32_t>(chunk);
}

// The latest chunk always starts at the buffer's first byte and stays there until the next
// ConvertChunk overwrites it.
std::byte* PluginDecoder::ReadBufferPtr() { return open_ && !buffer_.empty() ? buffer_.data() : nullptr; }

bool PluginDecoder::AllocBuffers() {
  if (!buffer_.empty()) return true;
  if (bufferSize_ <= 0) return false;
  try {
    // A bridge block of 8192 bytes gives a 32768-byte buffer.
    buffer_.assign(static_cast<std::size_t>(bufferSize_) * kReadsPerChunk, std::byte{});
  } catch (const std::bad_alloc&) {
    FreeBuffers();
    return false;
  }
  return true;
}

void PluginDecoder::FreeBuffers() { buffer_ = {}; }

void PluginDecoder::ShutDown() {
  // CleanUp is called only after an Initialise that reported plug-ins.
  if (pluginCount_ > 0) {
    bridge().CleanUp();
    pluginCount_ = 0;
  }
  FreeBuffers();
}

}  // namespace sonavue

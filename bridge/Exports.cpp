// The 14 functions the program binds by name, in their ordinal order. Every
// export called before Initialise or after CleanUp returns 0 (CloseStream 1).
#include <memory>

#include "OutputEmulator.h"
#include "StreamBridge.h"

#define INBRIDGE_EXPORT extern "C" __attribute__((visibility("default")))

namespace inbridge {
namespace {

struct Library {
  PluginRegistry registry;
  std::unique_ptr<StreamBridge> bridge;
};

Library& library() {
  static Library instance;
  return instance;
}

StreamBridge* bridge() { return library().bridge.get(); }

}  // namespace
}  // namespace inbridge

using inbridge::bridge;
using inbridge::library;

INBRIDGE_EXPORT int Initialise(void* mainWindow, const char* folder) {
  library().bridge = std::make_unique<inbridge::StreamBridge>(library().registry);
  inbridge::output().module.hMainWindow = mainWindow;
  inbridge::output().module.hDllInstance = nullptr;
  return library().registry.scan(folder ? folder : "", mainWindow);
}

INBRIDGE_EXPORT void CleanUp() {
  if (bridge()) bridge()->CloseStream();
  library().registry.clear();
  library().bridge.reset();
}

INBRIDGE_EXPORT int OpenStream(const char* path) { return bridge() ? bridge()->OpenStream(path) : 0; }

INBRIDGE_EXPORT int CloseStream() { return bridge() ? bridge()->CloseStream() : 1; }

// `destination` must hold a whole slot (8200 bytes); the count asked for does not limit the copy.
INBRIDGE_EXPORT int Read(void* destination, int /*count*/) {
  return bridge() && destination ? bridge()->Read(static_cast<char*>(destination)) : 0;
}

INBRIDGE_EXPORT int GetBufferSize() { return bridge() ? bridge()->bufferSize() : 0; }

INBRIDGE_EXPORT int GetPluginCount() {
  return bridge() ? static_cast<int>(library().registry.entries().size()) : 0;
}

INBRIDGE_EXPORT int GetTrackTotalTime() { return bridge() ? bridge()->TotalTime() : 0; }

INBRIDGE_EXPORT int GetTrackCurrentTime() { return bridge() ? bridge()->CurrentTime() : 0; }

INBRIDGE_EXPORT int Seek(int value, int mode) { return bridge() ? bridge()->Seek(value, mode) : 0; }

INBRIDGE_EXPORT int GetPercent() { return bridge() ? bridge()->percent() : 0; }

INBRIDGE_EXPORT int GetSampleRate() { return bridge() ? bridge()->sampleRate() : 0; }

INBRIDGE_EXPORT int GetChannels() { return bridge() ? bridge()->channels() : 0; }

INBRIDGE_EXPORT int GetBytesPerSample() { return bridge() ? bridge()->bytesPerSample() : 0; }

// The 14 functions the program binds by name, in their ordinal order. Every
// export called before Initialise or after CleanUp returns 0 (CloseStream 1).
// A host may call them from any thread: one lock lets one call run at a time,
// so a call never sees the bridge half changed by another; Read waits for its
// block without that lock, so no call waits for another's Read.
#include <memory>
#include <mutex>

#include "OutputEmulator.h"
#include "StreamBridge.h"

#define INBRIDGE_EXPORT extern "C" __attribute__((visibility("default")))

namespace inbridge {
namespace {

struct Library {
  std::mutex calls;
  PluginRegistry registry;
  std::unique_ptr<StreamBridge> bridge;
};

Library& library() {
  static Library instance;
  return instance;
}

// Runs `call` on the bridge under the library's lock; `none` when there is no bridge.
template <typename Call>
int withBridge(int none, Call&& call) {
  Library& lib = library();
  std::lock_guard guard(lib.calls);
  return lib.bridge ? call(*lib.bridge) : none;
}

// A stream still playing is stopped before its plug-in or its output go away.
void closeOpenStream(Library& lib) {
  if (lib.bridge) lib.bridge->CloseStream();
}

}  // namespace
}  // namespace inbridge

using inbridge::StreamBridge;
using inbridge::withBridge;

INBRIDGE_EXPORT int Initialise(void* mainWindow, const char* folder) {
  inbridge::Library& lib = inbridge::library();
  std::lock_guard guard(lib.calls);
  closeOpenStream(lib);
  lib.bridge = std::make_unique<StreamBridge>(lib.registry);
  inbridge::output().module.hMainWindow = mainWindow;
  inbridge::output().module.hDllInstance = nullptr;
  return lib.registry.scan(folder ? folder : "", mainWindow);
}

INBRIDGE_EXPORT void CleanUp() {
  inbridge::Library& lib = inbridge::library();
  std::lock_guard guard(lib.calls);
  closeOpenStream(lib);
  lib.registry.clear();
  lib.bridge.reset();
}

INBRIDGE_EXPORT int OpenStream(const char* path) {
  return withBridge(0, [&](StreamBridge& b) { return b.OpenStream(path); });
}

INBRIDGE_EXPORT int CloseStream() {
  return withBridge(1, [](StreamBridge& b) { return b.CloseStream(); });
}

// Copies at most `count` bytes of the next block; the rest of it comes with the next call.
INBRIDGE_EXPORT int Read(void* destination, int count) {
  if (destination == nullptr || count <= 0) return 0;
  if (withBridge(0, [](StreamBridge& b) { return b.beginRead() ? 1 : 0; }) == 0) return 0;
  // The ring lives as long as the library and has a lock of its own; a
  // CloseStream from another thread closes it and so wakes this wait.
  return inbridge::output().ring.Read(static_cast<char*>(destination), count, StreamBridge::kReadTimeout);
}

INBRIDGE_EXPORT int GetBufferSize() {
  return withBridge(0, [](StreamBridge& b) { return b.bufferSize(); });
}

INBRIDGE_EXPORT int GetPluginCount() {
  return withBridge(0, [](StreamBridge&) { return static_cast<int>(inbridge::library().registry.entries().size()); });
}

INBRIDGE_EXPORT int GetTrackTotalTime() {
  return withBridge(0, [](StreamBridge& b) { return b.TotalTime(); });
}

INBRIDGE_EXPORT int GetTrackCurrentTime() {
  return withBridge(0, [](StreamBridge& b) { return b.CurrentTime(); });
}

INBRIDGE_EXPORT int Seek(int value, int mode) {
  return withBridge(0, [&](StreamBridge& b) { return b.Seek(value, mode); });
}

INBRIDGE_EXPORT int GetPercent() {
  return withBridge(0, [](StreamBridge& b) { return b.percent(); });
}

INBRIDGE_EXPORT int GetSampleRate() {
  return withBridge(0, [](StreamBridge& b) { return b.sampleRate(); });
}

INBRIDGE_EXPORT int GetChannels() {
  return withBridge(0, [](StreamBridge& b) { return b.channels(); });
}

INBRIDGE_EXPORT int GetBytesPerSample() {
  return withBridge(0, [](StreamBridge& b) { return b.bytesPerSample(); });
}

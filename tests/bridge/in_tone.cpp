// A test input plug-in that behaves like a real one: it plays .tone files
// (see ToneFormat.h) from a decoding thread of its own into the host's output
// module, in blocks that honour CanWrite, and ends with an empty block. Built
// also with TONE_BEHAVIOUR set, for the ways a plug-in can refuse or misbehave.
#include <dlfcn.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string_view>
#include <thread>
#include <vector>

#include "ToneFormat.h"
#include "winamp/in2.h"

#define TONE_WELL_BEHAVED 0
#define TONE_NO_RECORD 1
#define TONE_NO_OUTPUT 2
#define TONE_PLAY_FAILS 3
#define TONE_NEVER_OPENS 4
#define TONE_NEVER_ENDS 5
#define TONE_NEVER_FLUSHES 6
#ifndef TONE_BEHAVIOUR
#define TONE_BEHAVIOUR TONE_WELL_BEHAVED
#endif

namespace {

constexpr int kBlockBytes = 8192;

In_Module module{};
#ifndef TONE_EXTENSIONS
#define TONE_EXTENSIONS "tone;tne"
#endif
char extensions[] = TONE_EXTENSIONS "\0Test tones\0";
char description[] = "Test tone player";

std::thread worker;
std::atomic<bool> stopping{false};
std::atomic<bool> paused{false};
std::atomic<std::int64_t> position{0};
std::atomic<std::int64_t> seekTarget{-1};
tone::Format format;
std::uint32_t seed = 0;

void decode() {
  if (module.outMod->Open(format.rate, format.channels, format.bits, -1, -1) < 0) return;
  std::vector<char> block(kBlockBytes);
  bool ended = false;
  while (!stopping) {
    if (const std::int64_t target = seekTarget.exchange(-1); target >= 0) {
      position = target;
      ended = false;
      // As a Winamp input plug-in does after a seek: the output drops what it holds.
      if (TONE_BEHAVIOUR != TONE_NEVER_FLUSHES) module.outMod->Flush(static_cast<int>(target * 1000 / format.bytesPerSecond()));
    }
    if (ended || paused || (TONE_BEHAVIOUR == TONE_NEVER_ENDS && position >= 2 * kBlockBytes)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      continue;
    }
    if (module.outMod->CanWrite() < kBlockBytes) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      continue;
    }
    const std::int64_t left = format.bytes - position;
    if (left <= 0) {
      module.outMod->Write(block.data(), 0);
      ended = true;
      continue;
    }
    const int n = static_cast<int>(std::min<std::int64_t>(kBlockBytes - kBlockBytes % format.frameBytes(), left));
    for (int i = 0; i < n; ++i) block[static_cast<std::size_t>(i)] = static_cast<char>(tone::patternByte(seed, position + i));
    const int timestamp = static_cast<int>(position * 1000 / format.bytesPerSecond());
    module.SAAddPCMData(block.data(), format.channels, format.bits, timestamp);
    module.VSAAddPCMData(block.data(), format.channels, format.bits, timestamp);
    if (module.dsp_isactive()) {
      module.dsp_dosamples(reinterpret_cast<short*>(block.data()), n / format.frameBytes(), format.bits,
                           format.channels, format.rate);
    }
    module.outMod->Write(block.data(), n);
    position += n;
  }
}

void config(void*) {}
void about(void*) {}

void init() {
  Dl_info info{};
  if (::dladdr(reinterpret_cast<void*>(&init), &info) != 0 && info.dli_fname != nullptr) {
    const std::string_view path = info.dli_fname;
    seed = tone::seedOf(path.substr(path.find_last_of('/') + 1));
  }
}

void stop();

// A host that unloads without stopping does not leave the thread running.
void quit() {
  if (worker.joinable()) stop();
}

void getFileInfo(const char* file, char* title, int* lengthMs) {
  if (title) std::snprintf(title, 64, "%s", file ? file : "");
  if (lengthMs) *lengthMs = 0;
}

int infoBox(const char*, void*) { return 0; }
int isOurFile(const char*) { return 0; }

int play(const char* file) {
  const auto parsed = tone::parse(file ? file : "");
  if (!parsed || TONE_BEHAVIOUR == TONE_PLAY_FAILS) return 1;
  format = *parsed;
  position = 0;
  seekTarget = -1;
  stopping = false;
  paused = false;
  if (TONE_BEHAVIOUR != TONE_NEVER_OPENS) worker = std::thread(decode);
  return 0;
}

void pause() { paused = true; }
void unPause() { paused = false; }
int isPaused() { return paused ? 1 : 0; }

std::atomic<int> stopCalls{0};

void stop() {
  ++stopCalls;
  stopping = true;
  if (worker.joinable()) worker.join();
  module.outMod->Close();
}

// Rounded up, so that a byte budget taken from it covers the whole stream.
int getLength() {
  const std::int64_t perSecond = format.bytesPerSecond();
  return perSecond == 0 ? 0 : static_cast<int>((format.bytes * 1000 + perSecond - 1) / perSecond);
}

int getOutputTime() {
  const std::int64_t perSecond = format.bytesPerSecond();
  return perSecond == 0 ? 0 : static_cast<int>(position * 1000 / perSecond);
}

void setOutputTime(int ms) {
  const std::int64_t frame = format.frameBytes();
  seekTarget = static_cast<std::int64_t>(ms) * format.bytesPerSecond() / 1000 / frame * frame;
}

void setVolume(int) {}
void setPan(int) {}

}  // namespace

extern "C" __attribute__((visibility("default"))) In_Module* winampGetInModule2() {
  if (TONE_BEHAVIOUR == TONE_NO_RECORD) return nullptr;
  module.version = IN_VER;
  module.description = description;
  module.FileExtensions = extensions;
  module.is_seekable = 1;
  module.UsesOutputPlug = TONE_BEHAVIOUR == TONE_NO_OUTPUT ? 0 : 1;
  module.Config = config;
  module.About = about;
  module.Init = init;
  module.Quit = quit;
  module.GetFileInfo = getFileInfo;
  module.InfoBox = infoBox;
  module.IsOurFile = isOurFile;
  module.Play = play;
  module.Pause = pause;
  module.UnPause = unPause;
  module.IsPaused = isPaused;
  module.Stop = stop;
  module.GetLength = getLength;
  module.GetOutputTime = getOutputTime;
  module.SetOutputTime = setOutputTime;
  module.SetVolume = setVolume;
  module.SetPan = setPan;
  return &module;
}


// For the tests: how often the host has called Stop since the library was loaded.
extern "C" __attribute__((visibility("default"))) int toneStopCalls() { return stopCalls; }

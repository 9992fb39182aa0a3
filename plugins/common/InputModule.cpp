#include "plugins/common/InputModule.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/Formats.h"

namespace plugins {
namespace {

// The published interface limits a write to 8192 bytes.
constexpr std::size_t kBlockBytes = 8192;

struct Player {
  In_Module record{};
  PluginInfo info{};
  std::vector<char> description;
  std::vector<char> extensions;

  std::unique_ptr<Decoder> decoder;
  PcmFormat format;
  std::int64_t lengthFrames = 0;
  std::thread worker;
  std::atomic<bool> stopping{false};
  std::atomic<bool> paused{false};
  std::atomic<std::int64_t> framesWritten{0};
  // Frames decoded, counted before they are written, so that a length taken
  // from it already covers any block the host can read.
  std::atomic<std::int64_t> framesDecoded{0};
  std::atomic<bool> ended{false};
  std::atomic<std::int64_t> seekFrame{-1};
};

Player& player() {
  static Player p;
  return p;
}

bool waitOrStop(std::chrono::microseconds delay) {
  std::this_thread::sleep_for(delay);
  return !player().stopping;
}

void decodeLoop() {
  Player& p = player();
  In_Module& m = p.record;
  if (m.outMod->Open(p.format.rate, p.format.channels, p.format.bits, -1, -1) < 0) return;
  m.SetInfo(0, p.format.rate / 1000, p.format.channels, 1);
  m.SAVSAInit(0, p.format.rate);
  m.VSASetInfo(p.format.rate, p.format.channels);

  const std::size_t frameBytes = static_cast<std::size_t>(p.format.frameBytes());
  const std::size_t blockBytes = kBlockBytes / frameBytes * frameBytes;
  std::vector<std::uint8_t> block(blockBytes);
  bool ended = false;
  while (!p.stopping) {
    if (const std::int64_t target = p.seekFrame.exchange(-1); target >= 0) {
      if (p.decoder->seek(target)) p.framesWritten = target;
      p.framesDecoded = p.framesWritten.load();
      ended = false;
      p.ended = false;
      // What the output holds is of the old position.
      m.outMod->Flush(static_cast<int>(p.framesWritten * 1000 / p.format.rate));
    }
    if (ended || p.paused) {
      waitOrStop(std::chrono::milliseconds(5));
      continue;
    }
    const std::size_t n = p.decoder->read(block.data(), blockBytes);
    if (n == 0) {
      // The end of the stream, or damage past which nothing decodes: one empty block.
      ended = true;
      p.ended = true;
      m.outMod->Write(reinterpret_cast<char*>(block.data()), 0);
      continue;
    }
    const int frames = static_cast<int>(n / frameBytes);
    p.framesDecoded += frames;
    const int timestamp = static_cast<int>(p.framesWritten * 1000 / p.format.rate);
    m.SAAddPCMData(block.data(), p.format.channels, p.format.bits, timestamp);
    m.VSAAddPCMData(block.data(), p.format.channels, p.format.bits, timestamp);
    int written = static_cast<int>(n);
    if (m.dsp_isactive()) {
      written = m.dsp_dosamples(reinterpret_cast<short*>(block.data()), frames, p.format.bits, p.format.channels,
                                p.format.rate) *
                static_cast<int>(frameBytes);
    }
    // The host's Write waits while its buffer is full, and lets go when it is stopped.
    m.outMod->Write(reinterpret_cast<char*>(block.data()), written);
    p.framesWritten += frames;
  }
}

void config(void*) {}
void about(void*) {}
void init() {}
void stop();

// A host that unloads without stopping does not leave the thread running.
void quit() { stop(); }
int infoBox(const char*, void*) { return 0; }
int isOurFile(const char*) { return 0; }  // the extension list decides

int lengthMs(std::int64_t frames, int rate) {
  return rate <= 0 ? 0 : static_cast<int>((frames * 1000 + rate - 1) / rate);
}

void getFileInfo(const char* file, char* title, int* length) {
  Player& p = player();
  std::string path = file ? file : "";
  if (title) {
    const auto slash = path.find_last_of('/');
    std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
    name = name.substr(0, name.find_last_of('.'));
    std::snprintf(title, 512, "%s", name.c_str());
  }
  if (!length) return;
  if (path.empty()) {
    *length = lengthMs(p.lengthFrames, p.format.rate);
    return;
  }
  const auto probe = p.info.makeDecoder();
  *length = probe->open(path) ? lengthMs(probe->lengthFrames(), probe->format().rate) : 0;
}

int play(const char* file) {
  Player& p = player();
  stop();
  auto decoder = p.info.makeDecoder();
  if (file == nullptr || !decoder->open(file)) return 1;
  p.decoder = std::move(decoder);
  p.format = p.decoder->format();
  p.lengthFrames = p.decoder->lengthFrames();
  p.framesWritten = 0;
  p.framesDecoded = 0;
  p.ended = false;
  p.seekFrame = -1;
  p.stopping = false;
  p.paused = false;
  p.worker = std::thread(decodeLoop);
  return 0;
}

void pause() { player().paused = true; }
void unPause() { player().paused = false; }
int isPaused() { return player().paused ? 1 : 0; }

void stop() {
  Player& p = player();
  if (!p.worker.joinable()) return;
  p.stopping = true;
  p.worker.join();
  p.record.outMod->Close();
  p.record.SAVSADeInit();
  p.decoder.reset();
}

// The container's length, unless the decoder has outrun it (a length it got
// wrong): then what has been decoded, and a second more while it goes on, so
// that a host reading within the length never stops short of the audio.
int getLength() {
  const Player& p = player();
  std::int64_t frames = p.lengthFrames;
  if (const std::int64_t decoded = p.framesDecoded; decoded > frames) frames = decoded + (p.ended ? 0 : p.format.rate);
  return lengthMs(frames, p.format.rate);
}

int getOutputTime() {
  const Player& p = player();
  return p.format.rate <= 0 ? 0 : static_cast<int>(p.framesWritten * 1000 / p.format.rate);
}

void setOutputTime(int ms) {
  Player& p = player();
  p.seekFrame = static_cast<std::int64_t>(std::max(ms, 0)) * p.format.rate / 1000;
}

void setVolume(int) {}
void setPan(int) {}

}  // namespace

In_Module* inputModule(const PluginInfo& info) {
  Player& p = player();
  if (p.record.version == IN_VER) return &p.record;
  p.info = info;
  p.description.assign(info.description, info.description + std::strlen(info.description) + 1);
  // "ext;ext\0Files (*.ext;*.ext)\0", ending in an empty string, as the host reads it.
  const std::string list = sonavue::pluginExtensions(info.name);
  std::string patterns = "*." + list;
  for (std::size_t at = 0; (at = patterns.find(';', at)) != std::string::npos; at += 3) patterns.replace(at, 1, ";*.");
  const std::string record = list + '\0' + info.filesName + " (" + patterns + ")" + '\0' + '\0';
  p.extensions.assign(record.begin(), record.end());
  In_Module& m = p.record;
  m.version = IN_VER;
  m.description = p.description.data();
  m.FileExtensions = p.extensions.data();
  m.is_seekable = 1;
  m.UsesOutputPlug = 1;
  m.Config = config;
  m.About = about;
  m.Init = init;
  m.Quit = quit;
  m.GetFileInfo = getFileInfo;
  m.InfoBox = infoBox;
  m.IsOurFile = isOurFile;
  m.Play = play;
  m.Pause = pause;
  m.UnPause = unPause;
  m.IsPaused = isPaused;
  m.Stop = stop;
  m.GetLength = getLength;
  m.GetOutputTime = getOutputTime;
  m.SetOutputTime = setOutputTime;
  m.SetVolume = setVolume;
  m.SetPan = setPan;
  return &m;
}

}  // namespace plugins

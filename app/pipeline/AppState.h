#pragma once
// The state that lives for the whole run: the decoded audio, the file
// information record, the settings copies and the flags that the window and
// the pipeline share. The main window owns one and passes it by reference.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "analysis/modBitmap.h"
#include "platform/PictureBuffer.h"

namespace sonavue {

class Host;
class Registry;

// The one in-memory copy of the audio: the first channel of every frame,
// scaled to -1 .. +1.
struct DecodedAudio {
  std::vector<double> samples = std::vector<double>(1, 0.0);
  std::int32_t samplerate = 0;
  std::int16_t channels = 0;
  std::int32_t bitspersample = 0;
  std::int64_t samplecount = 0;
  std::int64_t filelength = 0;  // bytes; 64 bits so that large files never wrap
};

// What the metadata readers found; printed by the analysis.
struct FileInfo {
  static constexpr std::size_t kCompressorWidth = 9;
  std::int64_t tagbytes = 0;
  std::string channelmode;
  std::string compressor = std::string(kCompressorWidth, ' ');
  std::int32_t xingquality = 0;
  std::int32_t lowpass = 0;
  std::string origrate;
  std::string vendor;
  std::int16_t apeversion = 0;
  std::string apelevel;
};

struct AppState {
  explicit AppState(Registry& registry);

  Registry& registry;
  DecodedAudio audio;
  FileInfo info;
  Palette palette;
  PictureBuffer picture;  // the main spectrogram

  std::int16_t magdepth = 0;
  std::int16_t threading = 0;
  std::int16_t cutoffmarker = 0;
  std::int16_t ctxmenu = 0;

  std::string fileext;
  std::string cmdfile;
  std::string pluginpath;
  std::string bridgeLibrary;  // libInbridge.so beside the program
  std::uint32_t loadstart = 0;
  bool cancelflag = false;
};

// The record part of clearvals: every number to 0, every text empty, the
// encoder field nine blanks. The samples themselves stay until a loader
// replaces them.
void resetFileRecord(AppState& state);

// Empties the display and the file information record before an open.
void clearvals(AppState& state, Host& host);

// Reads the three number settings into their copies.
void loadNumberSettings(AppState& state);

}  // namespace sonavue

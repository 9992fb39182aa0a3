#pragma once
// The state that lives for the whole run: the decoded audio, the file
// information record, the settings copies and the flags that the window and
// the pipeline share. The main window owns one and passes it by reference.
#include <cstdint>
#include <string>

#include "core/DecodedAudio.h"
#include "core/FileInfo.h"
#include "core/Palette.h"
#include "platform/PictureBuffer.h"

namespace sonavue {

class Host;
class Registry;

struct AppState {
  explicit AppState(Registry& settings) : registry(settings) {}

  Registry& registry;
  DecodedAudio audio;
  FileInfo info;
  Palette palette{};      // built at start-up
  PictureBuffer picture;  // the main spectrogram

  std::int16_t magdepth = 0;
  std::int16_t threading = 0;
  std::int16_t cutoffmarker = 0;
  std::int16_t ctxmenu = 0;
  std::int16_t showverdict = 0;  // judge a lossy past after each analysis
  std::int16_t logfrequency = 0;  // the viewer's frequency scale is logarithmic

  std::string fileext;
  std::string cmdfile;
  std::string pluginpath;
  std::string bridgeLibrary;  // libInbridge.so
  std::uint32_t loadstart = 0;
  bool cancelflag = false;
};

// The record part of clearvals: every number to 0, every text empty, the
// encoder field nine blanks. The samples themselves stay until a loader
// replaces them.
void resetFileRecord(AppState& state);

// Empties the display and the file information record before an open.
void clearvals(AppState& state, Host& host);

}  // namespace sonavue

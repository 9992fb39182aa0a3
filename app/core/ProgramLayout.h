#pragma once
// Where the program's own parts are and what it paints, the same for the
// window and the command-line tool.
#include <filesystem>

#include "platform/PictureBuffer.h"

namespace sonavue {

// The main spectrogram: 800 x 128 on a near-black background.
inline constexpr int kPictureWidth = 800;
inline constexpr int kPictureHeight = 128;
inline constexpr Colour kPictureBackground = rgb(21, 21, 21);

struct ProgramLayout {
  std::filesystem::path programFolder;  // where the programs themselves are
  std::filesystem::path pluginFolder;   // the input plug-ins, "Plugins"
  std::filesystem::path bridgeLibrary;  // libInbridge.so
};

// Beside the running executable.
ProgramLayout programLayout();

}  // namespace sonavue

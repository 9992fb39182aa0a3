// The input-module export of the plug-in.
#include "plugins/common/Decoders.h"
#include "plugins/common/InputModule.h"

namespace {
constexpr char kExtensions[] = "flac;fla\0FLAC Files (*.flac)\0";
}  // namespace

PLUGIN_EXPORT In_Module* winampGetInModule2() {
  return plugins::inputModule(
      {"Sonavue FLAC decoder (libFLAC)", kExtensions, sizeof kExtensions, plugins::makeFlacDecoder});
}

// The input-module export of the plug-in.
#include "plugins/common/Decoders.h"
#include "plugins/common/InputModule.h"

namespace {
constexpr char kExtensions[] = "ape;mac\0Monkey's Audio Files (*.ape)\0";
}  // namespace

PLUGIN_EXPORT In_Module* winampGetInModule2() {
  plugins::prepareFfmpeg();
  return plugins::inputModule({"Sonavue Monkey's Audio decoder (FFmpeg)", kExtensions,
                               sizeof kExtensions, plugins::makeApeDecoder});
}

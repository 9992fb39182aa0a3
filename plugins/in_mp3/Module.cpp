// The input-module export of the plug-in.
#include "plugins/common/Decoders.h"
#include "plugins/common/InputModule.h"

namespace {
constexpr char kExtensions[] = "mp3;mp2;mpa\0MPEG Audio Files (*.mp3;*.mp2;*.mpa)\0";
}  // namespace

PLUGIN_EXPORT In_Module* winampGetInModule2() {
  return plugins::inputModule({"Sonavue MPEG audio decoder (libmpg123)", kExtensions,
                               sizeof kExtensions, plugins::makeMpg123Decoder});
}

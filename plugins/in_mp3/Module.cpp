// The input-module export of the plug-in: its extensions are its rows in the
// program's table of formats.
#include "plugins/common/Decoders.h"
#include "plugins/common/InputModule.h"

PLUGIN_EXPORT In_Module* winampGetInModule2() {
  return plugins::inputModule({"Sonavue MPEG audio decoder (libmpg123)", "in_mp3", "MPEG Audio Files", plugins::makeMpg123Decoder});
}

// The input-module export of the plug-in: its extensions are its rows in the
// program's table of formats.
#include "plugins/common/Decoders.h"
#include "plugins/common/InputModule.h"

PLUGIN_EXPORT In_Module* winampGetInModule2() {
  return plugins::inputModule({"Sonavue MPEG audio decoder (libmpg123)", "in_mp3", "MPEG Audio Files", plugins::makeMpg123Decoder});
}

// The decoder itself, for the host's work beyond the input module's words
// (the full check's findings, exact seeks); the host deletes it.
PLUGIN_EXPORT plugins::Decoder* sonavueDecoder() {
  return plugins::makeMpg123Decoder().release();
}

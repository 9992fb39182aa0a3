// The input-module export of the plug-in: its extensions are its rows in the
// program's table of formats.
#include "plugins/common/Decoders.h"
#include "plugins/common/InputModule.h"

PLUGIN_EXPORT In_Module* winampGetInModule2() {
  plugins::prepareFfmpeg();
  return plugins::inputModule({"Sonavue Monkey's Audio decoder (FFmpeg)", "in_ape", "Monkey's Audio Files", plugins::makeApeDecoder});
}

// The decoder itself, for the host's work beyond the input module's words
// (the full check's findings, exact seeks); the host deletes it.
PLUGIN_EXPORT plugins::Decoder* sonavueDecoder() {
  plugins::prepareFfmpeg();
  return plugins::makeApeDecoder().release();
}

// The input-module export of the plug-in: its extensions are its rows in the
// program's table of formats.
#include "plugins/common/Decoders.h"
#include "plugins/common/InputModule.h"

PLUGIN_EXPORT In_Module* winampGetInModule2() {
  return plugins::inputModule({"Sonavue FLAC decoder (libFLAC)", "in_flac", "FLAC Files", plugins::makeFlacDecoder});
}

// The decoder itself, for the host's work beyond the input module's words
// (the full check's findings, exact seeks); the host deletes it.
PLUGIN_EXPORT plugins::Decoder* sonavueDecoder() {
  return plugins::makeFlacDecoder().release();
}

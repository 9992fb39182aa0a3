// The input-module export of the plug-in: its extensions are its rows in the
// program's table of formats, none of which another plug-in decodes (the host
// matches extensions as substrings, and this plug-in sorts before in_flac and
// in_mp3); it claims no file by content.
#include "plugins/common/Decoders.h"
#include "plugins/common/InputModule.h"

PLUGIN_EXPORT In_Module* winampGetInModule2() {
  plugins::prepareFfmpeg();
  return plugins::inputModule({"Sonavue WavPack, ALAC, AAC, TTA, Vorbis, Opus and WMA decoder (FFmpeg)", "in_ffmpeg", "WavPack, Apple Lossless and AAC, TTA, Ogg Vorbis, Opus, WMA Files", plugins::makeContainerDecoder});
}

// The decoder itself, for the host's work beyond the input module's words
// (the full check's findings, exact seeks); the host deletes it.
PLUGIN_EXPORT plugins::Decoder* sonavueDecoder() {
  plugins::prepareFfmpeg();
  return plugins::makeContainerDecoder().release();
}

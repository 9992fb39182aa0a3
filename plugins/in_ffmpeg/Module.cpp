// The input-module export of the plug-in. Its extensions name none of the
// formats the other plug-ins decode (the host matches extensions as
// substrings, and this plug-in sorts before in_flac and in_mp3), and it claims
// no file by content.
#include "plugins/common/Decoders.h"
#include "plugins/common/InputModule.h"

namespace {
constexpr char kExtensions[] =
    "wv;m4a;tta;ogg;opus;aac;wma\0WavPack, Apple Lossless and AAC, TTA, Ogg Vorbis, Opus, WMA\0";
}  // namespace

PLUGIN_EXPORT In_Module* winampGetInModule2() {
  plugins::prepareFfmpeg();
  return plugins::inputModule({"Sonavue WavPack, ALAC, AAC, TTA, Vorbis, Opus and WMA decoder (FFmpeg)", kExtensions,
                               sizeof kExtensions, plugins::makeContainerDecoder});
}

#pragma once
// The decoders our plug-ins are built on.
#include <memory>

#include "plugins/common/Decoder.h"

namespace plugins {

std::unique_ptr<Decoder> makeMpg123Decoder();
std::unique_ptr<Decoder> makeFlacDecoder();
std::unique_ptr<Decoder> makeApeDecoder();
// Any audio FFmpeg decodes (WavPack, ALAC, AAC, TTA, Vorbis, Opus, WMA, ...).
std::unique_ptr<Decoder> makeContainerDecoder();

// Readies FFmpeg for a plug-in built on it: quiet, and its libraries kept
// loaded for the rest of the process. Unloading them with the plug-in unloads
// what they pulled in, whose allocations then leak from an unknown module.
void prepareFfmpeg();

}  // namespace plugins

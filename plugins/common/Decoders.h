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

}  // namespace plugins

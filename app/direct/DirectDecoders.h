#pragma once
// The input plug-ins' own decoders, taken from the plug-ins (loaded with
// dlopen) and run in this process: for work the plug-in interface has no words
// for (a checksum's verdict, exact seeks).
#include <memory>

#include "core/Formats.h"
#include "core/ProgramLayout.h"
#include "plugins/common/Decoder.h"

namespace sonavue {

// The decoder of the plug-in that decodes `format`; nullptr when that plug-in
// cannot be loaded (or is not one of ours).
std::unique_ptr<plugins::Decoder> directDecoderFor(const AudioFormat& format, const ProgramLayout& program);
// Whether its seek lands on the exact sample: libFLAC's and libmpg123's (with
// its frame index) do; FFmpeg's decoder decodes from a packet before the target
// and drops what comes before it (lossless codecs exactly; lapped lossy ones
// after a preroll, close to what a whole decode gives).
bool seeksToTheSample(const AudioFormat& format);

}  // namespace sonavue

#pragma once
// The full check of a file (`--verify`, the collection's "Check fully"):
// every frame decoded by the reference library of its format, which counts the
// damage it meets and sums the audio where the format keeps a checksum; the
// length decoded held against the length the headers state.
#include <string>

#include "core/Formats.h"
#include "core/Integrity.h"
#include "core/ProgramLayout.h"

namespace sonavue {

// `program`: where the plug-ins whose decoders check it are.
Integrity checkIntegrity(const std::string& path, const AudioFormat& format, const ProgramLayout& program);

}  // namespace sonavue

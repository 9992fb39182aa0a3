#pragma once
// PCM sample bytes to the integers the decoded audio keeps; shared by the
// WAV loader and the stream decoder.
#include <cstdint>

#include "audio/WavLoader.h"

namespace sonavue {

// A signed little-endian 16-bit sample.
inline std::int16_t sample16(const std::uint8_t* p) { return BytesToInt(p[0], p[1]); }

// A signed little-endian 24-bit sample, its sign carried from the top byte.
inline std::int32_t sample24(const std::uint8_t* p) { return BytesToLong(0, p[0], p[1], p[2]) >> 8; }

}  // namespace sonavue

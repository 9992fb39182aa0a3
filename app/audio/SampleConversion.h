#pragma once
// PCM sample bytes to the -1 .. +1 scale of the decoded audio; shared by the
// WAV loader and the stream decoder.
#include <cstdint>

#include "audio/WavLoader.h"

namespace sonavue {

// A signed little-endian 16-bit sample over 32768.
inline double sample16(const std::uint8_t* p) { return BytesToInt(p[0], p[1]) / 32768.0; }

// A signed little-endian 24-bit sample placed in the upper three bytes of a
// 32-bit value, over 2^31: the 24-bit value over 2^23.
inline double sample24(const std::uint8_t* p) { return BytesToLong(0, p[0], p[1], p[2]) / 2147483648.0; }

}  // namespace sonavue

#pragma once
// The WAV loader (the design's modWave): walks a RIFF/WAVE header and loads
// the first channel of uncompressed 16- or 24-bit PCM.
#include <cstdint>
#include <string>

#include "core/DecodedAudio.h"
#include "core/Failure.h"

namespace sonavue {

class ByteFile;
class Progress;

struct WavHeader {
  std::int16_t channels = 0;
  std::int16_t bitspersample = 0;
  std::int64_t frames = 0;        // whole frames the file holds
  std::int64_t statedFrames = 0;  // what the data chunk's size promises (0: a size left open)
  bool partialFrame = false;      // the data ends inside a frame
  std::int32_t samplerate = 0;
  std::uint64_t dataposition = 0;  // offset of the "data" chunk header
};

// The little-endian integer of the bytes, b0 least significant.
// Inline: every sample of a file passes through them.
inline std::int32_t BytesToLong(std::uint8_t b0, std::uint8_t b1, std::uint8_t b2, std::uint8_t b3) {
  const std::uint32_t v = static_cast<std::uint32_t>(b0) | (static_cast<std::uint32_t>(b1) << 8) |
                          (static_cast<std::uint32_t>(b2) << 16) | (static_cast<std::uint32_t>(b3) << 24);
  return static_cast<std::int32_t>(v);
}
inline std::int16_t BytesToInt(std::uint8_t b0, std::uint8_t b1) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(b0 | (b1 << 8)));
}

// Walks the header of an open file positioned at its start. On success the
// file is positioned at the first byte of sample data.
MaybeFailure readwavheader(ByteFile& file, WavHeader& header);

// Loads the file (the design's loadwav), reporting progress; stops early when it is cancelled.
LoadResult loadWav(const std::string& path, Progress& progress, ChannelsKept kept = ChannelsKept::First);

}  // namespace sonavue

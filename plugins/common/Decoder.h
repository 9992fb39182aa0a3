#pragma once
// What an input plug-in needs from a decoding library: open a file, say its
// format and length, hand out interleaved PCM in whole frames, seek.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace plugins {

struct PcmFormat {
  int rate = 0;
  int channels = 0;
  int bits = 0;  // 16 or 24, little-endian signed
  int frameBytes() const { return channels * bits / 8; }
};

class Decoder {
 public:
  virtual ~Decoder() = default;
  // False when the file cannot be opened as this format at all.
  virtual bool open(const std::string& path) = 0;
  virtual PcmFormat format() const = 0;
  // Total sample frames; 0 when unknown.
  virtual std::int64_t lengthFrames() const = 0;
  // Fills `out` with up to `capacity` bytes (whole frames); 0 at the end of the
  // stream or on damage it cannot decode past.
  virtual std::size_t read(std::uint8_t* out, std::size_t capacity) = 0;
  virtual bool seek(std::int64_t frame) = 0;
};

using DecoderFactory = std::unique_ptr<Decoder> (*)();

// Writes a sample of `bits` significant bits (right-aligned in `value`) as a
// little-endian sample of `outBits` (16 or 24), widening narrower samples.
inline std::uint8_t* putSample(std::uint8_t* out, std::int32_t value, int bits, int outBits) {
  if (bits < outBits) value = static_cast<std::int32_t>(static_cast<std::uint32_t>(value) << (outBits - bits));
  *out++ = static_cast<std::uint8_t>(value & 0xFF);
  *out++ = static_cast<std::uint8_t>((value >> 8) & 0xFF);
  if (outBits == 24) *out++ = static_cast<std::uint8_t>((value >> 16) & 0xFF);
  return out;
}

// 16 bits for streams of up to 16, else 24.
inline int outputBits(int bits) { return bits <= 16 ? 16 : 24; }

}  // namespace plugins

#pragma once
// What an input plug-in needs from a decoding library: open a file, say its
// format and length, hand out interleaved PCM in whole frames, seek.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

namespace plugins {

struct PcmFormat {
  int rate = 0;
  int channels = 0;
  int bits = 0;  // 16 or 24, little-endian signed
  int frameBytes() const { return channels * bits / 8; }
};

// What a decode met on its way, for a check of the file's integrity.
struct DecodeHealth {
  enum class Checksum { None, Matches, Differs };
  std::int64_t errors = 0;             // damaged frames or packets met (skipped, or where it stopped)
  std::int64_t firstErrorFrame = -1;   // the sample frames decoded when the first was met
  Checksum checksum = Checksum::None;  // the stream's own checksum of its audio, once decoded to the end
  std::int64_t statedFrames = 0;       // the length the file's headers state; 0 when they state none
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
  // Before open(): check the stream's own checksum while decoding, where it has one (it costs time).
  virtual void checkChecksum() {}
  virtual DecodeHealth health() const { return {}; }
};

using DecoderFactory = std::unique_ptr<Decoder> (*)();

// Interleaves `frames` samples of each channel (`at(c, i)` gives channel c's
// sample i as a value of `bits` significant bits) as little-endian samples of
// `outBits`; the layout is decided once, not per sample.
template <typename SampleAt>
std::uint8_t* packFrames(std::uint8_t* out, int channels, std::size_t frames, int bits, int outBits, SampleAt at) {
  const int shift = outBits - bits;
  const auto pack = [&](auto bytes) {
    for (std::size_t i = 0; i < frames; ++i) {
      for (int c = 0; c < channels; ++c) {
        const auto v = static_cast<std::uint32_t>(at(c, i)) << shift;
        out[0] = static_cast<std::uint8_t>(v);
        out[1] = static_cast<std::uint8_t>(v >> 8);
        if constexpr (decltype(bytes)::value == 3) out[2] = static_cast<std::uint8_t>(v >> 16);
        out += decltype(bytes)::value;
      }
    }
  };
  if (outBits == 16) {
    pack(std::integral_constant<int, 2>{});
  } else {
    pack(std::integral_constant<int, 3>{});
  }
  return out;
}

// 16 bits for streams of up to 16, else 24.
inline int outputBits(int bits) { return bits <= 16 ? 16 : 24; }

}  // namespace plugins

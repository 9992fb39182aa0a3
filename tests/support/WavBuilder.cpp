/*
 * Builds little-endian RIFF/WAVE bytes: format bodies and sample data go into chunks, and riff
 * wraps the chunks in a header whose size covers them; chunkClaiming lets a size disagree with its
 * body.
 */
#include "support/WavBuilder.h"

namespace sonavue::test {

std::string le16(std::uint16_t v) { return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }

// Low half first: 0x12345678 becomes the bytes 78 56 34 12.
std::string le32(std::uint32_t v) { return le16(static_cast<std::uint16_t>(v & 0xFFFF)) + le16(static_cast<std::uint16_t>(v >> 16)); }

std::string chunk(std::string_view id, std::string_view body, bool pad) {
  std::string out = std::string(id) + le32(static_cast<std::uint32_t>(body.size())) + std::string(body);
  // Odd bodies get one pad byte, but the size field keeps the unpadded count: a 3-byte body gives
  // 8 + 3 + 1 = 12 bytes.
  if (pad && body.size() % 2 == 1) out.push_back('\0');
  return out;
}

std::string chunkClaiming(std::string_view id, std::uint32_t size, std::string_view body) {
  return std::string(id) + le32(size) + std::string(body);
}

std::string fmtBody(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits,
                    std::uint16_t blockAlign) {
  // Zero means derived: 2 channels of 16 bits give 4 bytes per frame, so the byte rate is 44100 *
  // 4 = 176400.
  if (blockAlign == 0) blockAlign = static_cast<std::uint16_t>(channels * (bits / 8));
  return le16(tag) + le16(channels) + le32(rate) + le32(rate * blockAlign) + le16(blockAlign) + le16(bits);
}

std::string extensibleFmtBody(std::uint16_t channels, std::uint32_t rate, std::uint16_t bits, std::uint16_t validBits,
                              std::uint16_t subFormat) {
  static const std::string kGuidTail("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
  // The 22-byte extension holds valid bits, a channel mask of 4 for mono or 3 otherwise, then the
  // sub-format tag and the fixed 14-byte tail, which together make 16 bytes.
  return fmtBody(65534, channels, rate, bits) + le16(22) + le16(validBits) + le32(channels == 1 ? 4 : 3) +
         le16(subFormat) + kGuidTail;
}

std::string riff(const std::vector<std::string>& chunks, std::string_view type) {
  std::string body(type);
  for (const std::string& c : chunks) body += c;
  // The size counts the form type and the chunks, not the 8-byte RIFF header itself.
  return "RIFF" + le32(static_cast<std::uint32_t>(body.size())) + body;
}

std::string pcm16(const std::vector<std::int16_t>& values) {
  std::string out;
  for (const std::int16_t v : values) out += le16(static_cast<std::uint16_t>(v));
  return out;
}

}  // namespace sonavue::test

#pragma once
// Hand-built RIFF/WAVE bytes for the loader's edge cases.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sonavue::test {

std::string le16(std::uint16_t v);
std::string le32(std::uint32_t v);

// A chunk with its header; an odd-sized body gets its pad byte unless told not to.
std::string chunk(std::string_view id, std::string_view body, bool pad = true);
// A chunk header that claims `size` bytes, followed by `body` as it is.
std::string chunkClaiming(std::string_view id, std::uint32_t size, std::string_view body);
std::string fmtBody(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits,
                    std::uint16_t blockAlign = 0);
// WAVE_FORMAT_EXTENSIBLE with the given container and valid bits and a sub-format tag (1 = PCM, 3 = float).
std::string extensibleFmtBody(std::uint16_t channels, std::uint32_t rate, std::uint16_t bits, std::uint16_t validBits,
                              std::uint16_t subFormat);
// "RIFF" size "WAVE" followed by the chunks.
std::string riff(const std::vector<std::string>& chunks, std::string_view type = "WAVE");

// Interleaved 16-bit frames.
std::string pcm16(const std::vector<std::int16_t>& values);

}  // namespace sonavue::test

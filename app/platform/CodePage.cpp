/*
 * Turns each byte into one code point and appends its UTF-8: bytes 0x80 to 0x9F go through the
 * table at b - 0x80, and every other byte keeps its own value, so 0xE9 becomes U+00E9, written C3
 * A9.
 */
#include "platform/CodePage.h"

#include <array>
#include <cstdint>

#include "platform/ByteNames.h"

namespace sonavue {
namespace {

// 0x80 to 0x9F; the rest of the code page is Latin-1.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

}  // namespace

std::string codePageToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (const char byte : bytes) {
    const auto b = static_cast<std::uint8_t>(byte);
    appendUtf8(out, b >= 0x80 && b < 0xA0 ? kHighControls[b - 0x80u] : char32_t{b});
  }
  return out;
}

}  // namespace sonavue

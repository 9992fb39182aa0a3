/*
 * Converts a PictureBuffer to and from 24-bit uncompressed BMP bytes. The encoder writes a 14-byte
 * file header and a 40-byte info header, then the rows bottom-up in blue-green-red order, each
 * padded to a multiple of four bytes. The decoder accepts only that layout: one plane, 24 bits, no
 * compression and non-negative sizes. writeBmp hands the encoded bytes to writeFileAtomically.
 */
#include "analysis/BmpWriter.h"

#include <cstdint>

#include "platform/AtomicFile.h"

namespace sonavue {
namespace {

constexpr std::uint32_t kFileHeaderSize = 14;
constexpr std::uint32_t kInfoHeaderSize = 40;

// Little-endian, the byte order of every BMP header field.
void put16(std::string& out, std::uint32_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

void put32(std::string& out, std::uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

std::uint32_t get32(const std::string& in, std::size_t at) {
  std::uint32_t v = 0;
  // Walks the four bytes from the highest address down, so the first byte ends up lowest: a
  // little-endian read.
  for (std::size_t i = 4; i-- > 0;) v = (v << 8) | static_cast<unsigned char>(in[at + i]);
  return v;
}

// Each row is padded to a multiple of four bytes: width 801 needs 2403 bytes and gets 2404, while
// 800 needs exactly 2400.
std::uint32_t rowBytes(int width) { return (static_cast<std::uint32_t>(width) * 3 + 3) & ~3u; }

}  // namespace

std::string encodeBmp24(const PictureBuffer& picture) {
  const std::uint32_t stride = rowBytes(picture.width());
  const std::uint32_t imageSize = stride * static_cast<std::uint32_t>(picture.height());
  std::string out;
  out.reserve(kFileHeaderSize + kInfoHeaderSize + imageSize);
  out += "BM";
  put32(out, kFileHeaderSize + kInfoHeaderSize + imageSize);
  put32(out, 0);
  // The pixels start straight after both headers, at byte 54.
  put32(out, kFileHeaderSize + kInfoHeaderSize);
  put32(out, kInfoHeaderSize);
  put32(out, static_cast<std::uint32_t>(picture.width()));
  put32(out, static_cast<std::uint32_t>(picture.height()));  // positive: rows bottom-up
  put16(out, 1);
  put16(out, 24);
  put32(out, 0);  // BI_RGB
  put32(out, imageSize);
  put32(out, 3780);  // 96 DPI
  put32(out, 3780);
  put32(out, 0);
  put32(out, 0);
  for (int y = picture.height() - 1; y >= 0; --y) {
    const std::size_t start = out.size();
    for (int x = 0; x < picture.width(); ++x) {
      const Colour c = picture.GetPixel(x, y);
      out.push_back(static_cast<char>(blueOf(c)));
      out.push_back(static_cast<char>(greenOf(c)));
      out.push_back(static_cast<char>(redOf(c)));
    }
    // Zero bytes pad the row out to the stride.
    out.resize(start + stride, '\0');
  }
  return out;
}

std::optional<PictureBuffer> decodeBmp24(const std::string& bytes) {
  if (bytes.size() < kFileHeaderSize + kInfoHeaderSize || bytes.compare(0, 2, "BM") != 0) return std::nullopt;
  const std::uint32_t offset = get32(bytes, 10);
  const auto width = static_cast<std::int32_t>(get32(bytes, 18));
  const auto height = static_cast<std::int32_t>(get32(bytes, 22));
  const std::uint32_t planesAndBits = get32(bytes, 26);
  // Planes (offset 26) and bit count (offset 28) are read as one value, 1 in the low half and 24
  // in the high. Compression at offset 30 must be 0. A negative height, meaning a top-down bitmap,
  // is refused.
  if (planesAndBits != (1u | (24u << 16)) || get32(bytes, 30) != 0 || width < 0 || height < 0) return std::nullopt;
  const std::uint32_t stride = rowBytes(width);
  // The sum is taken in 64 bits, so a huge stride times height cannot wrap below the buffer size
  // and pass this check.
  if (offset + static_cast<std::uint64_t>(stride) * static_cast<std::uint32_t>(height) > bytes.size()) {
    return std::nullopt;
  }
  PictureBuffer picture(width, height, 0);
  for (int y = 0; y < height; ++y) {
    // The file stores rows bottom-up, so picture row y is file row height - 1 - y.
    const std::size_t row = offset + static_cast<std::size_t>(height - 1 - y) * stride;
    for (int x = 0; x < width; ++x) {
      const std::size_t p = row + static_cast<std::size_t>(x) * 3;
      picture.SetPixelV(x, y,
                        rgb(static_cast<unsigned char>(bytes[p + 2]), static_cast<unsigned char>(bytes[p + 1]),
                            static_cast<unsigned char>(bytes[p])));
    }
  }
  return picture;
}

std::error_code writeBmp(const std::filesystem::path& target, const PictureBuffer& picture) {
  return writeFileAtomically(target, encodeBmp24(picture));
}

}  // namespace sonavue

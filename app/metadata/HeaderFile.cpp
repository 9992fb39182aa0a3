/*
 * Reads bytes from a ByteFile at signed offsets, throwing BadFilePosition for negative ones, and
 * renders them as bit strings or raw text for the header readers.
 */
#include "metadata/HeaderFile.h"

#include <vector>

#include "metadata/BitReader.h"

namespace sonavue {

std::uint8_t HeaderFile::byteAt(std::int64_t offset) {
  if (offset < 0) throw BadFilePosition();
  return file_.byteAt(static_cast<std::uint64_t>(offset));
}

std::string HeaderFile::bitsAt(std::int64_t offset, std::size_t count) {
  std::string bits;
  bits.reserve(count * 8);
  for (std::size_t i = 0; i < count; ++i) bits += ByteToBits(byteAt(offset + static_cast<std::int64_t>(i)), 8);
  return bits;
}

std::string HeaderFile::bitsAtReversed(std::int64_t offset, std::size_t count) {
  std::string bits;
  // Prepending each byte's bits makes the bytes 0x34, 0x12 read as the bits of 0x1234.
  for (std::size_t i = 0; i < count; ++i) bits = ByteToBits(byteAt(offset + static_cast<std::int64_t>(i)), 8) + bits;
  return bits;
}

std::string HeaderFile::textAt(std::int64_t offset, std::size_t count) {
  if (offset < 0) throw BadFilePosition();
  std::vector<std::uint8_t> bytes(count);
  // Seeks, then reads the whole run in one call.
  file_.seek(static_cast<std::uint64_t>(offset));
  file_.read(bytes);
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace sonavue

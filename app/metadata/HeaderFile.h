#pragma once
// How the header readers read: single bytes at explicit 0-based offsets, turned
// into bit strings. Offsets before the start of the file are an error, as they
// were for the file layer the readers were written against; reads past the end
// give zero bytes.
#include <cstdint>
#include <stdexcept>
#include <string>

#include "core/Messages.h"
#include "platform/ByteFile.h"

namespace sonavue {

class BadFilePosition : public std::runtime_error {
 public:
  BadFilePosition() : std::runtime_error(kBadFilePositionText) {}
};

class HeaderFile {
 public:
  explicit HeaderFile(ByteFile& file) : file_(file) {}

  std::uint8_t byteAt(std::int64_t offset);
  // `count` bytes from `offset` as one bit string, in file order.
  std::string bitsAt(std::int64_t offset, std::size_t count);
  // The same bytes with each new byte's bits put in front: least significant byte first.
  std::string bitsAtReversed(std::int64_t offset, std::size_t count);
  // `count` bytes as raw characters.
  std::string textAt(std::int64_t offset, std::size_t count);
  std::int64_t length() const { return static_cast<std::int64_t>(file_.length()); }
  ByteFile& file() { return file_; }

 private:
  ByteFile& file_;
};

}  // namespace sonavue

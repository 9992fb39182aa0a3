#pragma once
// A file opened read-only as raw bytes, read through a buffer so that byte-wise
// scanning does not cost a system call per byte. Reads past the end of the
// file yield zero bytes, which is what the header readers expect.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <system_error>
#include <algorithm>
#include <vector>

namespace sonavue {

class ByteFile {
 public:
  ByteFile() = default;
  ~ByteFile();
  ByteFile(const ByteFile&) = delete;
  ByteFile& operator=(const ByteFile&) = delete;

  // Opens a regular file; false (with error()) for anything else.
  bool open(const std::filesystem::path& path);
  void close();
  bool isOpen() const { return fd_ >= 0; }
  const std::error_code& error() const { return error_; }

  std::uint64_t length() const { return length_; }
  // The offset of the next byte that read() takes.
  std::uint64_t position() const { return position_; }
  void seek(std::uint64_t offset) { position_ = offset; }
  bool atEnd() const { return position_ >= length_; }

  // Fills `out` from the current position and advances; bytes past the end read as 0.
  // Returns how many bytes really came from the file.
  std::size_t read(std::span<std::uint8_t> out);
  std::uint8_t readByte();
  // The byte at `offset`, without moving.
  std::uint8_t byteAt(std::uint64_t offset);

  // The first offset in [from, last] whose byte and the byte after it satisfy
  // `match` (bytes past the end read as 0); a block at a time, not a call per byte.
  template <typename Match>
  std::optional<std::uint64_t> findPair(std::uint64_t from, std::uint64_t last, Match match);

 private:
  std::size_t readAt(std::uint64_t offset, std::span<std::uint8_t> out);
  bool fill(std::uint64_t offset);

  static constexpr std::size_t kBufferSize = 64 * 1024;
  int fd_ = -1;
  std::uint64_t length_ = 0;
  std::uint64_t position_ = 0;
  std::vector<std::uint8_t> buffer_;
  std::uint64_t bufferStart_ = 0;
  std::size_t bufferLength_ = 0;
  std::error_code error_;
};

template <typename Match>
std::optional<std::uint64_t> ByteFile::findPair(std::uint64_t from, std::uint64_t last, Match match) {
  std::vector<std::uint8_t> block(kBufferSize + 1);
  for (std::uint64_t at = from; at <= last;) {
    const std::uint64_t count = std::min<std::uint64_t>(kBufferSize, last - at + 1);
    readAt(at, std::span(block.data(), static_cast<std::size_t>(count) + 1));
    for (std::size_t i = 0; i < count; ++i) {
      if (match(block[i], block[i + 1])) return at + i;
    }
    at += count;
  }
  return std::nullopt;
}

// True when the path names something that exists and can be reached.
bool pathExists(const std::filesystem::path& path);
// True for a folder, pipe, socket or device: things that are there but are not a file to read.
bool isOtherThanRegularFile(const std::filesystem::path& path);

}  // namespace sonavue

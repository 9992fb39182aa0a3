#pragma once
// A file opened read-only as raw bytes, read through a buffer so that byte-wise
// scanning does not cost a system call per byte. Reads past the end of the
// file yield zero bytes, which is what the header readers expect.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <system_error>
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

// True when the path names something that exists and can be reached.
bool pathExists(const std::filesystem::path& path);

}  // namespace sonavue

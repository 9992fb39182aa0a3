/*
 * Reads a regular file at any offset through one 64 KiB window filled with pread, so the position
 * kept in the object never moves the descriptor. read and readByte work from position_ and byteAt
 * from a given offset. Every path ends in readAt, which zero-fills first, so bytes past the end
 * read as 0.
 */
#include "platform/ByteFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace sonavue {

ByteFile::~ByteFile() { close(); }

bool ByteFile::open(const std::filesystem::path& path) {
  close();
  error_.clear();
  // Without O_NONBLOCK a pipe put where a file was would wait for a writer forever.
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd_ < 0) {
    error_ = std::error_code(errno, std::generic_category());
    return false;
  }
  struct stat st {};
  if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
    // When fstat fails, st stays zeroed and the error is invalid_argument; close() leaves error_
    // alone, so error() still tells why.
    error_ = std::make_error_code(S_ISDIR(st.st_mode) ? std::errc::is_a_directory : std::errc::invalid_argument);
    close();
    return false;
  }
  ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
  length_ = static_cast<std::uint64_t>(st.st_size);
  position_ = 0;
  buffer_.resize(kBufferSize);
  bufferStart_ = 0;
  bufferLength_ = 0;
  return true;
}

void ByteFile::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  length_ = 0;
  position_ = 0;
  bufferLength_ = 0;
}

// Refills the window starting at offset, looping over short reads; false only when not one byte
// could be read there, as at the end of the file.
bool ByteFile::fill(std::uint64_t offset) {
  bufferStart_ = offset;
  bufferLength_ = 0;
  while (bufferLength_ < buffer_.size()) {
    const ssize_t n = ::pread(fd_, buffer_.data() + bufferLength_, buffer_.size() - bufferLength_,
                              static_cast<off_t>(offset + bufferLength_));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    bufferLength_ += static_cast<std::size_t>(n);
  }
  return bufferLength_ > 0;
}

std::size_t ByteFile::readAt(std::uint64_t offset, std::span<std::uint8_t> out) {
  // Zeroing first makes bytes past the end read as 0, while the return value counts only the real
  // ones.
  std::fill(out.begin(), out.end(), std::uint8_t{0});
  if (fd_ < 0 || offset >= length_) return 0;
  std::size_t done = 0;
  // Large reads go straight to the file; small ones through the buffer.
  if (out.size() >= kBufferSize) {
    while (done < out.size()) {
      const ssize_t n = ::pread(fd_, out.data() + done, out.size() - done, static_cast<off_t>(offset + done));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    return done;
  }
  while (done < out.size()) {
    const std::uint64_t at = offset + done;
    // On a miss the window moves to the byte wanted: with the window on [0, 65536), four bytes at
    // 65534 copy two, refill at 65536, then copy two more.
    if (at < bufferStart_ || at >= bufferStart_ + bufferLength_) {
      if (!fill(at)) break;
    }
    const std::size_t from = static_cast<std::size_t>(at - bufferStart_);
    const std::size_t n = std::min(out.size() - done, bufferLength_ - from);
    std::memcpy(out.data() + done, buffer_.data() + from, n);
    done += n;
  }
  return done;
}

std::size_t ByteFile::read(std::span<std::uint8_t> out) {
  const std::size_t n = readAt(position_, out);
  // Advances by the whole span even past the end, so atEnd() turns true after reading over it.
  position_ += out.size();
  return n;
}

std::uint8_t ByteFile::readByte() {
  std::uint8_t b = 0;
  read(std::span(&b, 1));
  return b;
}

std::uint8_t ByteFile::byteAt(std::uint64_t offset) {
  std::uint8_t b = 0;
  readAt(offset, std::span(&b, 1));
  return b;
}

// status follows links; a missing path or a dangling link gives an error or no existence, and so
// false.
bool isOtherThanRegularFile(const std::filesystem::path& path) {
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  return !ec && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status);
}

bool pathExists(const std::filesystem::path& path) {
  std::error_code ec;
  return !path.empty() && std::filesystem::exists(path, ec);
}

}  // namespace sonavue

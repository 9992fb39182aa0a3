/*
 * Replaces a file whole by filling a private temporary beside it, flushing it and renaming it over
 * the target, and reads the first bytes of a file; interrupted system calls are retried
 * throughout.
 */
#include "platform/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

namespace sonavue {
namespace {

std::error_code lastError() { return std::error_code(errno, std::generic_category()); }

// write may take only part of the bytes, so it loops; EINTR retries, and any other error returns
// errno.
std::error_code writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return lastError();
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return {};
}

// Flushing the folder makes the rename itself last; a target with no folder part uses the current
// folder, and failures here are ignored.
void syncFolder(const std::filesystem::path& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

}  // namespace

std::error_code writeFileAtomically(const std::filesystem::path& target, std::string_view bytes) {
  // mkstemp fills in the X's in place, and staying in the target's folder keeps the rename on one
  // file system.
  std::string pattern = target.string() + ".XXXXXX";
  const int fd = ::mkstemp(pattern.data());
  if (fd < 0) return lastError();
  std::error_code ec = writeAll(fd, bytes);
  if (!ec && ::fsync(fd) != 0) ec = lastError();
  // Temporary files are private; the result gets the ordinary permissions.
  if (!ec && ::fchmod(fd, 0644) != 0) ec = lastError();
  if (::close(fd) != 0 && !ec) ec = lastError();
  if (!ec && ::rename(pattern.c_str(), target.c_str()) != 0) ec = lastError();
  if (ec) {
    ::unlink(pattern.c_str());
    return ec;
  }
  syncFolder(target.parent_path());
  return {};
}

// An end of file or a read error stops early and returns what came, so only a failed open gives
// nullopt.
std::optional<std::string> readFileHead(const std::filesystem::path& file, std::size_t maxBytes) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string out;
  char buf[65536];
  while (out.size() < maxBytes) {
    const ssize_t n = ::read(fd, buf, std::min(sizeof buf, maxBytes - out.size()));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    out.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return out;
}

}  // namespace sonavue

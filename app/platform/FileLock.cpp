/*
 * Takes an exclusive flock on a lock file, created with mode 0600 when missing, either waiting as
 * long as it takes or trying without blocking until a deadline; a failure leaves no descriptor, so
 * locked() is false and error() says why.
 */
#include "platform/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

namespace sonavue {

FileLock::FileLock(const std::filesystem::path& lockFile) {
  if (!open(lockFile)) return;
  while (::flock(fd_, LOCK_EX) != 0) {
    if (errno != EINTR) {
      fail(errno);
      return;
    }
  }
}

FileLock::FileLock(const std::filesystem::path& lockFile, std::chrono::milliseconds patience) {
  if (!open(lockFile)) return;
  constexpr auto kRetry = std::chrono::milliseconds(5);
  const auto deadline = std::chrono::steady_clock::now() + patience;
  while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    // Retries every 5 ms while another holder has the lock; with zero patience there is one try.
    if (errno != EWOULDBLOCK || std::chrono::steady_clock::now() >= deadline) {
      fail(errno);
      return;
    }
    std::this_thread::sleep_for(kRetry);
  }
}

bool FileLock::open(const std::filesystem::path& lockFile) {
  fd_ = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd_ < 0) error_ = std::error_code(errno, std::generic_category());
  return fd_ >= 0;
}

// errno arrives as an argument, taken before close runs, so close cannot change it.
void FileLock::fail(int error) {
  error_ = std::error_code(error, std::generic_category());
  ::close(fd_);
  fd_ = -1;
}

FileLock::~FileLock() {
  if (fd_ >= 0) ::close(fd_);  // closing releases the lock
}

}  // namespace sonavue

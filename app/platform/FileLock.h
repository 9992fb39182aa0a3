#pragma once
// An exclusive advisory lock held for the lifetime of the object, so that
// several running copies of the program take turns at a shared file.
#include <chrono>
#include <filesystem>
#include <system_error>

namespace sonavue {

class FileLock {
 public:
  // Blocks until the lock on `lockFile` (created when missing) is ours.
  explicit FileLock(const std::filesystem::path& lockFile);
  // Waits at most `patience` for it: a holder that hangs never hangs us too.
  FileLock(const std::filesystem::path& lockFile, std::chrono::milliseconds patience);
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  bool locked() const { return fd_ >= 0; }
  const std::error_code& error() const { return error_; }

 private:
  bool open(const std::filesystem::path& lockFile);
  void fail(int error);

  int fd_ = -1;
  std::error_code error_;
};

}  // namespace sonavue

#pragma once
// An exclusive advisory lock held for the lifetime of the object, so that
// several running copies of the program take turns at a shared file.
#include <filesystem>
#include <system_error>

namespace sonavue {

class FileLock {
 public:
  // Blocks until the lock on `lockFile` (created when missing) is ours.
  explicit FileLock(const std::filesystem::path& lockFile);
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  bool locked() const { return fd_ >= 0; }
  const std::error_code& error() const { return error_; }

 private:
  int fd_ = -1;
  std::error_code error_;
};

}  // namespace sonavue

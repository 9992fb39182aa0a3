#pragma once
// A loaded shared library, unloaded when the object goes (unless it is to stay
// for the process). Functions are looked up by name.
#include <filesystem>
#include <string>

namespace sonavue {

class SharedLibrary {
 public:
  // Libraries whose own dependencies allocate for the process (FFmpeg's) stay
  // loaded until it ends: unloading them at exit strands those allocations.
  enum class Lifetime { Object, Process };

  SharedLibrary() = default;
  explicit SharedLibrary(const std::filesystem::path& file, Lifetime lifetime = Lifetime::Object);
  ~SharedLibrary();
  SharedLibrary(SharedLibrary&& other) noexcept;
  SharedLibrary& operator=(SharedLibrary&& other) noexcept;
  SharedLibrary(const SharedLibrary&) = delete;
  SharedLibrary& operator=(const SharedLibrary&) = delete;

  bool loaded() const { return handle_ != nullptr; }
  void* handle() const { return handle_; }
  // Why the library could not be loaded.
  const std::string& error() const { return error_; }

  // The address of an exported symbol, or null.
  void* symbol(const char* name) const;
  template <typename Function>
  Function function(const char* name) const {
    return reinterpret_cast<Function>(symbol(name));
  }

 private:
  void* handle_ = nullptr;
  std::string error_;
};

}  // namespace sonavue

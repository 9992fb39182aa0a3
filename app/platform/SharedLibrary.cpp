/*
 * Wraps dlopen, dlsym and dlclose so that each handle is closed once: the destructor and move
 * assignment close an owned handle, and a move leaves the source null.
 */
#include "platform/SharedLibrary.h"

#include <dlfcn.h>

#include <utility>

namespace sonavue {

SharedLibrary::SharedLibrary(const std::filesystem::path& file, Lifetime lifetime) {
  // RTLD_NOW resolves every symbol at load, so a missing dependency fails here; RTLD_NODELETE
  // keeps a Process library mapped after dlclose.
  handle_ = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL | (lifetime == Lifetime::Process ? RTLD_NODELETE : 0));
  if (handle_ == nullptr) {
    const char* why = ::dlerror();
    error_ = why ? why : "cannot load " + file.string();
  }
}

SharedLibrary::~SharedLibrary() {
  if (handle_ != nullptr) ::dlclose(handle_);
}

SharedLibrary::SharedLibrary(SharedLibrary&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)), error_(std::move(other.error_)) {}

SharedLibrary& SharedLibrary::operator=(SharedLibrary&& other) noexcept {
  if (this != &other) {
    if (handle_ != nullptr) ::dlclose(handle_);
    handle_ = std::exchange(other.handle_, nullptr);
    error_ = std::move(other.error_);
  }
  return *this;
}

void* SharedLibrary::symbol(const char* name) const { return handle_ ? ::dlsym(handle_, name) : nullptr; }

}  // namespace sonavue

/*
 * Resolves the per-user config and cache folders from the XDG variables, falling back to $HOME and
 * then to the temporary directory, and locates the running executable through /proc.
 */
#include "platform/Paths.h"

#include <cstdlib>
#include <system_error>

namespace sonavue {
namespace {

// Unset, empty and relative values all read as absent, so a relative $XDG_CONFIG_HOME falls
// through to $HOME.
std::filesystem::path absoluteFromEnv(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return {};
  std::filesystem::path p(value);
  return p.is_absolute() ? p : std::filesystem::path();
}

}  // namespace

std::filesystem::path configHome() {
  if (auto p = absoluteFromEnv("XDG_CONFIG_HOME"); !p.empty()) return p;
  if (auto home = absoluteFromEnv("HOME"); !home.empty()) return home / ".config";
  return std::filesystem::temp_directory_path() / ".config";
}

std::filesystem::path settingsFilePath() { return configHome() / "Sonavue" / "settings.reg"; }

std::filesystem::path cacheHome() {
  if (auto p = absoluteFromEnv("XDG_CACHE_HOME"); !p.empty()) return p;
  if (auto home = absoluteFromEnv("HOME"); !home.empty()) return home / ".cache";
  return std::filesystem::temp_directory_path() / ".cache";
}

std::filesystem::path resultsStorePath() { return cacheHome() / "sonavue" / "results.db"; }

std::filesystem::path programPath() {
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  // Empty when the link cannot be read.
  return ec ? std::filesystem::path() : exe;
}

std::filesystem::path programFolder() {
  const auto exe = programPath();
  std::error_code ec;
  // Falls back to the working directory, which is itself empty if that cannot be found either.
  return exe.empty() ? std::filesystem::current_path(ec) : exe.parent_path();
}

}  // namespace sonavue

#pragma once
// Where the settings live: the registry-export text the design's key becomes
// ($XDG_CONFIG_HOME/Sonavue/settings.reg; [HKEY_CURRENT_USER\SOFTWARE\Sonavue]
// with "magdepth"=dword:..., "lastpath"="...", "recent1" to "recent10"). A read
// takes the file as it is; a change takes a file lock, reads the file again,
// changes only what it is asked to and replaces the file whole, so that two
// running copies lose nothing of each other's and a crash never leaves half a
// file. What cannot be read (a damaged file, a value of another type) reads
// as missing; the values of other keys and names stay as they are.
#include <filesystem>
#include <functional>

#include "core/Failure.h"
#include "core/Settings.h"

namespace sonavue {

class SettingsFile {
 public:
  explicit SettingsFile(std::filesystem::path file);
  // The user's: <config home>/Sonavue/settings.reg
  static SettingsFile user();

  Settings load() const;
  // Applies `change` to the settings as the file holds them now and writes
  // them back. A write the system refuses is let go, as the design lets a
  // registry call's result go; only a failure raised while writing comes back,
  // and the program cannot go on after it.
  [[nodiscard]] MaybeFailure update(const std::function<void(Settings&)>& change) const;

  const std::filesystem::path& path() const { return file_; }

  static constexpr std::size_t kRecentFiles = 10;
  static constexpr std::size_t kRecentFolders = 5;
  // Settings files are small; anything past this is not read.
  static constexpr std::size_t kMaxFileBytes = 16 * 1024 * 1024;

 private:
  std::filesystem::path file_;
};

}  // namespace sonavue

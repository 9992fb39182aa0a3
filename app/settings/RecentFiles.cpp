#include "settings/RecentFiles.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

#include "settings/modReg.h"

namespace sonavue {
namespace {

std::string valueName(std::size_t i) { return "recent" + std::to_string(i + 1); }

bool exists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

}  // namespace

std::vector<std::string> recentFiles(Registry& settings) {
  std::vector<std::string> files;
  for (std::size_t i = 0; i < kRecentFiles; ++i) {
    std::string path = modReg::getsettingstr(settings, valueName(i));
    if (!path.empty() && exists(path) && std::find(files.begin(), files.end(), path) == files.end()) {
      files.push_back(std::move(path));
    }
  }
  return files;
}

MaybeFailure rememberRecentFile(Registry& settings, const std::string& path) {
  // A line break would not survive the settings file's one-value-a-line text.
  if (path.find_first_of("\r\n") != std::string::npos) return std::nullopt;
  std::vector<std::string> files = recentFiles(settings);
  files.erase(std::remove(files.begin(), files.end(), path), files.end());
  files.insert(files.begin(), path);
  files.resize(std::min(files.size(), kRecentFiles));
  // Only the values that change are written (each write replaces the settings file).
  for (std::size_t i = 0; i < kRecentFiles; ++i) {
    const std::string value = i < files.size() ? files[i] : std::string();
    if (modReg::getsettingstr(settings, valueName(i)) == value) continue;
    if (auto failure = modReg::savesettingstr(settings, valueName(i), value)) return failure;
  }
  return std::nullopt;
}

}  // namespace sonavue

#include "settings/RecentFiles.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "settings/SettingsFile.h"

namespace sonavue {
namespace {

bool exists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

}  // namespace

std::vector<std::string> recentFiles(const Settings& settings) {
  std::vector<std::string> files;
  for (const std::string& path : settings.recent) {
    if (!path.empty() && exists(path) && std::find(files.begin(), files.end(), path) == files.end()) {
      files.push_back(path);
    }
  }
  return files;
}

void rememberRecentFile(Settings& settings, const std::string& path) {
  // A line break would not survive the settings file's one-value-a-line text.
  if (path.find_first_of("\r\n") != std::string::npos) return;
  std::vector<std::string> files = recentFiles(settings);
  files.erase(std::remove(files.begin(), files.end(), path), files.end());
  files.insert(files.begin(), path);
  files.resize(std::min(files.size(), SettingsFile::kRecentFiles));
  settings.recent = std::move(files);
}

}  // namespace sonavue

/*
 * Keeps the recent files and recent folders lists in Settings. Reading them gives only the paths
 * that still exist as that kind, empties and duplicates dropped. Remembering a path puts it first
 * and cuts the list to the SettingsFile limit.
 */
#include "settings/RecentFiles.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "settings/SettingsFile.h"

namespace sonavue {
namespace {

bool isFile(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

bool isFolder(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_directory(path, ec);
}

// The first occurrence of each path keeps its place.
std::vector<std::string> existing(const std::vector<std::string>& kept, bool (*exists)(const std::string&)) {
  std::vector<std::string> paths;
  for (const std::string& path : kept) {
    if (!path.empty() && exists(path) && std::find(paths.begin(), paths.end(), path) == paths.end()) {
      paths.push_back(path);
    }
  }
  return paths;
}

// The new path itself is not checked for existence, while stale entries are dropped; with most =
// 3, {a, b, c} and b gives {b, a, c}, and a new d gives {d, a, b}.
void remember(std::vector<std::string>& kept, const std::string& path, std::size_t most,
              bool (*exists)(const std::string&)) {
  // A line break would not survive the settings file's one-value-a-line text.
  if (path.find_first_of("\r\n") != std::string::npos) return;
  std::vector<std::string> paths = existing(kept, exists);
  paths.erase(std::remove(paths.begin(), paths.end(), path), paths.end());
  paths.insert(paths.begin(), path);
  // Only ever shortens the list.
  paths.resize(std::min(paths.size(), most));
  kept = std::move(paths);
}

}  // namespace

std::vector<std::string> recentFiles(const Settings& settings) { return existing(settings.recent, isFile); }

void rememberRecentFile(Settings& settings, const std::string& path) {
  remember(settings.recent, path, SettingsFile::kRecentFiles, isFile);
}

std::vector<std::string> recentFolders(const Settings& settings) { return existing(settings.recentFolders, isFolder); }

void rememberRecentFolder(Settings& settings, const std::string& path) {
  remember(settings.recentFolders, path, SettingsFile::kRecentFolders, isFolder);
}

}  // namespace sonavue

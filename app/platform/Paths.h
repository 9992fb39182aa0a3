#pragma once
// Where this user's and this program's files live.
#include <filesystem>

namespace sonavue {

// $XDG_CONFIG_HOME, or ~/.config when it is unset or not absolute.
std::filesystem::path configHome();
// The settings hive: <config home>/Sonavue/settings.reg
std::filesystem::path settingsFilePath();
// $XDG_CACHE_HOME, or ~/.cache when it is unset or not absolute.
std::filesystem::path cacheHome();
// The store of verdicts already judged: <cache home>/sonavue/results.db
std::filesystem::path resultsStorePath();
// The running executable, and its folder.
std::filesystem::path programPath();
std::filesystem::path programFolder();

}  // namespace sonavue

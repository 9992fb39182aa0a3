#pragma once
// The files opened last, newest first, kept in the settings as "recent1" to
// "recent10", and the folders scanned last ("recentfolder1" to "recentfolder5");
// those that no longer exist drop out.
#include <string>
#include <vector>

#include "core/Settings.h"

namespace sonavue {

// The remembered files that still exist, newest first, each once.
std::vector<std::string> recentFiles(const Settings& settings);

// Puts `path` first (once) before the others that still exist, the newest ten.
void rememberRecentFile(Settings& settings, const std::string& path);

// The same for the folders the collection window scanned (the newest five).
std::vector<std::string> recentFolders(const Settings& settings);
void rememberRecentFolder(Settings& settings, const std::string& path);

}  // namespace sonavue

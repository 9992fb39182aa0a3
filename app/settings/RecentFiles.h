#pragma once
// The files opened last, newest first, kept in the settings as "recent1" to
// "recent10"; files that no longer exist drop out.
#include <string>
#include <vector>

#include "core/Failure.h"
#include "platform/Registry.h"

namespace sonavue {

inline constexpr std::size_t kRecentFiles = 10;

// The remembered files that still exist, newest first.
std::vector<std::string> recentFiles(Registry& settings);

// Puts `path` first (once), keeps the newest ten that still exist.
[[nodiscard]] MaybeFailure rememberRecentFile(Registry& settings, const std::string& path);

}  // namespace sonavue

/*
 * Turns inputs into a file list: expandInputs keeps each non-folder input as given and replaces
 * each folder with audioFilesIn's recursive, name-sorted list of regular files whose extension has
 * a format row.
 */
#include "pipeline/AudioFiles.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "core/Formats.h"
#include "pipeline/OpenRoute.h"

namespace sonavue {
namespace {

bool supported(const std::filesystem::path& file) {
  return file.has_extension() && formatOf(fileExtension(file.string())) != nullptr;
}

}  // namespace

std::vector<std::string> audioFilesIn(const std::string& folder) {
  std::vector<std::string> found;
  std::error_code ec;
  // A failed start or step sets ec and ends the walk; files found before it are still returned,
  // and unreadable folders are skipped.
  for (auto it = std::filesystem::recursive_directory_iterator(
           folder, std::filesystem::directory_options::skip_permission_denied, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (it->is_regular_file(ec) && supported(it->path())) found.push_back(it->path().string());
  }
  std::sort(found.begin(), found.end());
  return found;
}

ExpandedInputs expandInputs(const std::vector<std::string>& inputs) {
  ExpandedInputs expanded;
  for (const std::string& input : inputs) {
    std::error_code ec;
    // A path that does not exist, or cannot be checked, is kept as a file too.
    if (!std::filesystem::is_directory(input, ec)) {
      expanded.files.push_back(input);
      continue;
    }
    const std::vector<std::string> found = audioFilesIn(input);
    if (found.empty()) expanded.foldersWithoutAudio.push_back(input);
    expanded.files.insert(expanded.files.end(), found.begin(), found.end());
  }
  return expanded;
}

}  // namespace sonavue

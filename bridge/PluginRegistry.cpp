/*
 * Loads every in_*.so in a folder, in sorted path order, and asks each for its input-module
 * record. Each record gets its window and library handle and is initialised. The plug-ins that
 * play through an output module are kept as entries. Every loaded library stays loaded until
 * clear, which first calls each entry's Quit.
 */
#include "PluginRegistry.h"

#include <algorithm>
#include <filesystem>
#include <utility>

namespace inbridge {
namespace {

std::vector<std::filesystem::path> pluginFiles(const std::string& folder) {
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // The six-character minimum fits the "in_" prefix and ".so" suffix without overlap. An
    // iteration error ends the scan with whatever was found so far.
    if (name.size() >= 6 && name.starts_with("in_") && name.ends_with(".so") && !it->is_directory(ec)) {
      files.push_back(it->path());
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace

int PluginRegistry::scan(const std::string& folder, void* mainWindow) {
  for (const auto& file : pluginFiles(folder)) {
    sonavue::SharedLibrary library(file);
    if (!library.loaded()) continue;
    const auto get = library.function<winampGetInModule2Func>(WINAMP_GET_IN_MODULE);
    In_Module* record = get ? get() : nullptr;
    if (record == nullptr) continue;
    record->hMainWindow = mainWindow;
    record->hDllInstance = library.handle();
    if (record->Init) record->Init();
    PluginEntry entry{record->FileExtensions ? record->FileExtensions : "", file.filename().string(),
                      library.handle(), record};
    // A plug-in that does not use an output module is quit at once, yet its library is still kept
    // loaded with the others.
    if (record->UsesOutputPlug != 0) {
      entries_.push_back(std::move(entry));
    } else if (record->Quit) {
      record->Quit();
    }
    libraries_.push_back(std::move(library));
  }
  return static_cast<int>(entries_.size());
}

void PluginRegistry::clear() {
  for (const PluginEntry& entry : entries_) {
    if (entry.record->Quit) entry.record->Quit();
  }
  entries_.clear();
  libraries_.clear();
}

}  // namespace inbridge

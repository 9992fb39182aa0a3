#pragma once
// The input plug-ins of a folder: every in_*.so that loads, exports
// winampGetInModule2 and uses an output module, in name order.
#include <string>
#include <vector>

#include "platform/SharedLibrary.h"
#include "winamp/in2.h"

namespace inbridge {

struct PluginEntry {
  std::string extensions;  // the module's first extension list, e.g. "mp3;mp2;mpa"
  std::string fileName;
  void* module = nullptr;
  In_Module* record = nullptr;
};

class PluginRegistry {
 public:
  // Loads the plug-ins of `folder`, appending to what is registered; the count registered.
  int scan(const std::string& folder, void* mainWindow);
  // Quits every plug-in and unloads every library.
  void clear();
  const std::vector<PluginEntry>& entries() const { return entries_; }

 private:
  std::vector<PluginEntry> entries_;
  std::vector<sonavue::SharedLibrary> libraries_;  // registered or not, unloaded by clear()
};

}  // namespace inbridge

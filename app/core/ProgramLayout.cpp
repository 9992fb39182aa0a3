#include "core/ProgramLayout.h"

#include <system_error>

#include "platform/Paths.h"

#ifndef SONAVUE_PRIVATE_FROM_BIN
#define SONAVUE_PRIVATE_FROM_BIN "../lib/sonavue"
#endif

namespace sonavue {

ProgramLayout programLayout() {
  const std::filesystem::path folder = programFolder();
  // Beside the program in the build tree; in the private folder once installed.
  std::error_code ec;
  std::filesystem::path parts = folder;
  if (!std::filesystem::exists(folder / "libInbridge.so", ec)) {
    parts = (folder / SONAVUE_PRIVATE_FROM_BIN).lexically_normal();
  }
  return {folder, parts / "Plugins", parts / "libInbridge.so"};
}

}  // namespace sonavue

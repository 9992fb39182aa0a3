#include "core/ProgramLayout.h"

#include "platform/Paths.h"

namespace sonavue {

ProgramLayout programLayout() {
  const std::filesystem::path folder = programFolder();
  return {folder, folder / "Plugins", folder / "libInbridge.so"};
}

}  // namespace sonavue

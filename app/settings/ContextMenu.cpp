#include "settings/ContextMenu.h"

#include "settings/modReg.h"

namespace sonavue {

std::string analyzeVerbKey(std::string_view className) { return std::string(className) + "\\shell\\Analyze"; }

std::string analyzeCommandKey(std::string_view className) { return analyzeVerbKey(className) + "\\command"; }

std::int16_t detectContextMenu(Registry& reg) {
  int count = 0;
  for (const std::string_view ext : kSupportedExtensions) {
    const std::string cls = modReg::regreadstr(reg, RootKey::ClassesRoot, ext, "").value_or("");
    if (cls.empty()) continue;
    if (!modReg::regreadstr(reg, RootKey::ClassesRoot, analyzeCommandKey(cls), "").value_or("").empty()) ++count;
  }
  return count > 0 ? 1 : 0;
}

}  // namespace sonavue

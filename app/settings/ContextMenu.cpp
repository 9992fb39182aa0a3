/*
 * Keeps the Analyze verb in a registry classes root: each supported extension's class is the
 * default value of its key, and the verb is <class>\shell\Analyze with a command subkey whose
 * default value is the command. Extensions without a class are passed over. Registering and
 * unregistering go type by type, and an exception on one type does not stop the others.
 */
#include "settings/ContextMenu.h"

#include "core/Formats.h"
#include <vector>

#include "settings/modReg.h"

namespace sonavue {
namespace {

// ".mp3", ".ape", ... from the table of formats.
std::vector<std::string> supportedExtensions() {
  std::vector<std::string> out;
  for (const AudioFormat& format : kAudioFormats) {
    std::string& ext = out.emplace_back(".");
    ext += format.extension;
  }
  return out;
}

}  // namespace

// A class "X" gives "X\shell\Analyze"; the command key adds "\command".
std::string analyzeVerbKey(std::string_view className) { return std::string(className) + "\\shell\\Analyze"; }

std::string analyzeCommandKey(std::string_view className) { return analyzeVerbKey(className) + "\\command"; }

std::int16_t detectContextMenu(Registry& reg) {
  int count = 0;
  for (const std::string& ext : supportedExtensions()) {
    const std::string cls = modReg::regreadstr(reg, RootKey::ClassesRoot, ext, "").value_or("");
    if (cls.empty()) continue;
    if (!modReg::regreadstr(reg, RootKey::ClassesRoot, analyzeCommandKey(cls), "").value_or("").empty()) ++count;
  }
  // Reports presence as 1 or 0, not how many types have the verb.
  return count > 0 ? 1 : 0;
}

}  // namespace sonavue

namespace sonavue {
namespace {

std::string classOf(Registry& reg, std::string_view extension) {
  return modReg::regreadstr(reg, RootKey::ClassesRoot, extension, "").value_or("");
}

}  // namespace

std::string analyzeCommand(const std::string& programFolder) { return "\"" + programFolder + "/sonavue\" %1"; }

void registerContextMenu(Registry& reg, const std::string& command) {
  for (const std::string& ext : supportedExtensions()) {
    try {
      const std::string cls = classOf(reg, ext);
      // The command is the default value of the command key.
      if (!cls.empty()) modReg::regwritestr(reg, RootKey::ClassesRoot, analyzeCommandKey(cls), "", command);
    } catch (const std::exception&) {
      // The registration is best effort, type by type.
    }
  }
}

void unregisterContextMenu(Registry& reg) {
  for (const std::string& ext : supportedExtensions()) {
    try {
      const std::string cls = classOf(reg, ext);
      if (cls.empty()) continue;
      // The command subkey is deleted before its parent verb key.
      reg.deleteKey(RootKey::ClassesRoot, analyzeCommandKey(cls));
      reg.deleteKey(RootKey::ClassesRoot, analyzeVerbKey(cls));
    } catch (const std::exception&) {
      // As for the registration: type by type, whatever fails.
    }
  }
}

}  // namespace sonavue

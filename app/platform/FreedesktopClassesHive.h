#pragma once
// The classes root the freedesktop way. An extension's class name (the
// default value of ".mp3") is its MIME type from the shared MIME database; a
// class's "shell\Analyze\command" is the desktop entry sonavue-analyze.desktop
// in $XDG_DATA_HOME/applications, whose MimeType= lists the classes that have
// the verb and whose Exec= holds the command (%1 there is %f here).
//
// The entry adds "Analyze" to the file manager's "Open With" lists. An entry
// of the user's own would also become the desktop's default for a type that
// has no explicit default, so before a type is added its default at that time
// is written into the user's mimeapps.list (and taken out again with the type).
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Registry.h"

namespace sonavue {

class FreedesktopClassesHive final : public RegistryHive {
 public:
  // Folders as the environment gives them ($XDG_DATA_HOME, $XDG_DATA_DIRS, $XDG_CONFIG_HOME).
  FreedesktopClassesHive();
  FreedesktopClassesHive(std::filesystem::path dataHome, std::vector<std::filesystem::path> dataDirs,
                         std::filesystem::path configHome);

  RegResult openKey(std::string_view path) override;
  RegResult queryValue(std::string_view path, std::string_view name, RegValue& out) override;
  RegResult createKey(std::string_view path) override;
  RegResult setValue(std::string_view path, std::string_view name, const RegValue& value) override;
  RegResult deleteKey(std::string_view path) override;

  std::filesystem::path desktopEntry() const;
  std::filesystem::path mimeAppsList() const;

 private:
  // The MIME type the database gives files named "*<extension>".
  std::optional<std::string> mimeTypeOf(std::string_view extension) const;
  struct Entry {
    std::string command;  // as the registry holds it: "<program>" %1
    std::vector<std::string> mimeTypes;
    std::map<std::string, std::string> keptDefaults;  // type -> the default written for it
  };
  std::optional<Entry> readEntry() const;
  RegResult writeEntry(const Entry& entry) const;
  void keepDefault(Entry& entry, const std::string& type) const;
  void releaseDefault(Entry& entry, const std::string& type) const;

  std::filesystem::path dataHome_;
  std::vector<std::filesystem::path> dataDirs_;
  std::filesystem::path configHome_;
};

}  // namespace sonavue

#pragma once
// The classes root the freedesktop way. An extension's class name (the
// default value of ".mp3") is its MIME type from the shared MIME database; a
// class's "shell\Analyze\command" is the desktop entry sonavue-analyze.desktop
// in $XDG_DATA_HOME/applications, whose MimeType= lists the classes that have
// the verb and whose Exec= holds the command (%1 there is %f here).
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/Registry.h"

namespace sonavue {

class FreedesktopClassesHive final : public RegistryHive {
 public:
  // Folders as the environment gives them ($XDG_DATA_HOME, $XDG_DATA_DIRS).
  FreedesktopClassesHive();
  FreedesktopClassesHive(std::filesystem::path dataHome, std::vector<std::filesystem::path> dataDirs);

  RegResult openKey(std::string_view path) override;
  RegResult queryValue(std::string_view path, std::string_view name, RegValue& out) override;
  RegResult createKey(std::string_view path) override;
  RegResult setValue(std::string_view path, std::string_view name, const RegValue& value) override;
  RegResult deleteKey(std::string_view path) override;

  std::filesystem::path desktopEntry() const;

 private:
  // The MIME type the database gives files named "*<extension>".
  std::optional<std::string> mimeTypeOf(std::string_view extension) const;
  struct Entry {
    std::string exec;
    std::vector<std::string> mimeTypes;
  };
  std::optional<Entry> readEntry() const;
  RegResult writeEntry(const Entry& entry) const;

  std::filesystem::path dataHome_;
  std::vector<std::filesystem::path> dataDirs_;
};

}  // namespace sonavue

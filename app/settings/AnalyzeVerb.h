#pragma once
// The "Analyze" verb that lets the file manager open supported files with
// this program, the freedesktop way: a type's class is its MIME type from the
// shared MIME database, and the verb is the desktop entry
// sonavue-analyze.desktop in $XDG_DATA_HOME/applications, whose MimeType=
// lists the types that have it and whose Exec= runs the program.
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

namespace sonavue {

class AnalyzeVerb {
 public:
  // Folders as the environment gives them ($XDG_DATA_HOME, $XDG_DATA_DIRS, $XDG_CONFIG_HOME).
  AnalyzeVerb();
  AnalyzeVerb(std::filesystem::path dataHome, std::vector<std::filesystem::path> dataDirs,
              std::filesystem::path configHome);

  // The design's "ctxmenu": whether at least one supported type has a non-empty command.
  bool registered() const;
  // The command of one type (".mp3"), as the design writes it: "<program>" %1; empty without the verb.
  std::string commandFor(std::string_view extension) const;
  // Gives every supported type that has a MIME type the verb with `command`; best effort, type by type.
  void add(const std::string& command) const;
  // Takes the verb from every supported type.
  void remove() const;

  // The command that runs this program on a file: "<folder>/sonavue" %1
  static std::string commandIn(const std::string& programFolder);

  std::filesystem::path desktopEntry() const;
  std::filesystem::path mimeAppsList() const;
  // The MIME type the database gives files named "*<extension>".
  std::optional<std::string> mimeTypeOf(std::string_view extension) const;

 private:
  struct Entry {
    std::string command;  // as the design holds it: "<program>" %1
    std::vector<std::string> mimeTypes;
    std::map<std::string, std::string> keptDefaults;  // type -> the default written for it
  };
  std::optional<Entry> readEntry() const;
  void writeEntry(const Entry& entry) const;
  void keepDefault(Entry& entry, const std::string& type) const;
  void releaseDefault(Entry& entry, const std::string& type) const;

  std::filesystem::path dataHome_;
  std::vector<std::filesystem::path> dataDirs_;
  std::filesystem::path configHome_;
};

}  // namespace sonavue

/*
 * Answers registry-style key calls from freedesktop data on disk. A key ".ext" reads the
 * extension's MIME type from the globs2 files, and a key "<type>\shell\Analyze\command" stands for
 * that type's place in one desktop entry, whose Exec= line is the command. setValue and deleteKey
 * read that entry, add or drop the type and write it back whole, removing the file when no type is
 * left, and each write asks the desktop to reread its entries. Commands pass between the two forms
 * with "%1" and "%f" swapped.
 */
#include "platform/FreedesktopClassesHive.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "platform/AsciiText.h"
#include "platform/AtomicFile.h"
#include "platform/RegistryText.h"

namespace sonavue {
namespace {

constexpr std::string_view kVerbSuffix = "\\shell\\Analyze";
constexpr std::string_view kCommandSuffix = "\\shell\\Analyze\\command";
constexpr std::size_t kMaxDatabaseBytes = 8 * 1024 * 1024;

// The path must be longer than the suffix, so a class name is left before it; sameKeyName does the
// comparison.
bool endsWithKey(std::string_view path, std::string_view suffix) {
  return path.size() > suffix.size() && sameKeyName(path.substr(path.size() - suffix.size()), suffix);
}

std::string replaceAll(std::string text, std::string_view from, std::string_view to) {
  // Searching on after the inserted text keeps a replacement that contains `from` from being
  // matched again.
  for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

std::vector<std::filesystem::path> dataDirsFromEnvironment() {
  const char* dirs = std::getenv("XDG_DATA_DIRS");
  // The default list is used when the variable is unset or empty; empty entries between colons are
  // skipped.
  std::string list = dirs && *dirs ? dirs : "/usr/local/share:/usr/share";
  std::vector<std::filesystem::path> out;
  std::stringstream in(list);
  for (std::string dir; std::getline(in, dir, ':');) {
    if (!dir.empty()) out.emplace_back(dir);
  }
  return out;
}

std::filesystem::path dataHomeFromEnvironment() {
  const char* home = std::getenv("XDG_DATA_HOME");
  // Only an absolute XDG_DATA_HOME is taken; otherwise $HOME/.local/share is used, or
  // /tmp/.local/share when there is no HOME.
  if (home && *home == '/') return home;
  const char* user = std::getenv("HOME");
  return std::filesystem::path(user && *user ? user : "/tmp") / ".local" / "share";
}

// Asks the desktop to read its entries again; there is nothing to do without the tool.
void refreshDesktopDatabase(const std::filesystem::path& applications) {
  // command -v makes a missing tool a quiet no-op, and the exit status is not looked at.
  const std::string command = "command -v update-desktop-database >/dev/null 2>&1 && update-desktop-database -q '" +
                              applications.string() + "' >/dev/null 2>&1";
  [[maybe_unused]] const int ignored = std::system(command.c_str());
}

}  // namespace

FreedesktopClassesHive::FreedesktopClassesHive()
    : FreedesktopClassesHive(dataHomeFromEnvironment(), dataDirsFromEnvironment()) {}

FreedesktopClassesHive::FreedesktopClassesHive(std::filesystem::path dataHome,
                                               std::vector<std::filesystem::path> dataDirs)
    : dataHome_(std::move(dataHome)), dataDirs_(std::move(dataDirs)) {}

std::filesystem::path FreedesktopClassesHive::desktopEntry() const {
  return dataHome_ / "applications" / "sonavue-analyze.desktop";
}

std::optional<std::string> FreedesktopClassesHive::mimeTypeOf(std::string_view extension) const {
  // The extension arrives with its dot, so ".flac" is matched against the glob "*.flac".
  const std::string glob = "*" + asciiLower(extension);
  int bestWeight = -1;
  std::optional<std::string> best;
  // The user's own folder comes first, and only a strictly larger weight replaces the best, so a
  // tie keeps the earliest folder's type.
  std::vector<std::filesystem::path> folders{dataHome_};
  folders.insert(folders.end(), dataDirs_.begin(), dataDirs_.end());
  for (const auto& folder : folders) {
    const auto text = readFileHead(folder / "mime" / "globs2", kMaxDatabaseBytes);
    if (!text) continue;
    std::stringstream in(*text);
    for (std::string line; std::getline(in, line);) {
      // weight:type:glob[:flags]
      if (line.empty() || line[0] == '#') continue;
      const auto a = line.find(':');
      const auto b = line.find(':', a + 1);
      if (a == std::string::npos || b == std::string::npos) continue;
      const auto c = line.find(':', b + 1);
      const std::string pattern = line.substr(b + 1, c == std::string::npos ? std::string::npos : c - b - 1);
      // A line is case-sensitive when "cs" appears from its third colon on; otherwise both sides
      // are compared lower-cased. For "50:audio/flac:*.flac" the weight is 50 and the type
      // audio/flac.
      const bool caseSensitive = c != std::string::npos && line.find("cs", c) != std::string::npos;
      if ((caseSensitive ? pattern : asciiLower(pattern)) != glob) continue;
      const int weight = std::atoi(line.substr(0, a).c_str());
      if (weight > bestWeight) {
        bestWeight = weight;
        best = line.substr(a + 1, b - a - 1);
      }
    }
  }
  return best;
}

std::optional<FreedesktopClassesHive::Entry> FreedesktopClassesHive::readEntry() const {
  const auto text = readFileHead(desktopEntry(), kMaxDatabaseBytes);
  if (!text) return std::nullopt;
  Entry entry;
  std::stringstream in(*text);
  for (std::string line; std::getline(in, line);) {
    // A later Exec= line replaces an earlier one, while MimeType= lines add up; a file with
    // neither gives an empty entry.
    if (line.starts_with("Exec=")) entry.exec = line.substr(5);
    if (line.starts_with("MimeType=")) {
      std::stringstream types(line.substr(9));
      for (std::string t; std::getline(types, t, ';');) {
        if (!t.empty()) entry.mimeTypes.push_back(t);
      }
    }
  }
  return entry;
}

RegResult FreedesktopClassesHive::writeEntry(const Entry& entry) const {
  std::error_code ec;
  const auto applications = desktopEntry().parent_path();
  // No types left means no entry: the file is removed, and an error from removing it is ignored.
  if (entry.mimeTypes.empty()) {
    std::filesystem::remove(desktopEntry(), ec);
  } else {
    std::filesystem::create_directories(applications, ec);
    std::string text =
        "[Desktop Entry]\nType=Application\nName=Analyze\nComment=Analyze the spectrogram with Sonavue\n"
        "Exec=" + entry.exec + "\nMimeType=";
    for (const auto& t : entry.mimeTypes) text += t + ";";
    text += "\nNoDisplay=true\nTerminal=false\n";
    // writeFileAtomically returns an error code, which is true on failure; any failure is reported
    // as AccessDenied.
    if (writeFileAtomically(desktopEntry(), text)) return RegResult::AccessDenied;
  }
  refreshDesktopDatabase(applications);
  return RegResult::Success;
}

RegResult FreedesktopClassesHive::openKey(std::string_view path) {
  RegValue v;
  // For an extension the key exists when a MIME type is found; any other key exists when its
  // default value can be read.
  if (path.starts_with('.')) return mimeTypeOf(path) ? RegResult::Success : RegResult::NotFound;
  return queryValue(path, "", v);
}

RegResult FreedesktopClassesHive::queryValue(std::string_view path, std::string_view name, RegValue& out) {
  // Only default values exist here, so named values are never found.
  if (!name.empty()) return RegResult::NotFound;
  if (path.starts_with('.') && path.find('\\') == std::string_view::npos) {
    const auto type = mimeTypeOf(path);
    if (!type) return RegResult::NotFound;
    out = RegValue{REG_SZ, *type};
    return RegResult::Success;
  }
  if (!endsWithKey(path, kCommandSuffix)) return RegResult::NotFound;
  const std::string cls(path.substr(0, path.size() - kCommandSuffix.size()));
  const auto entry = readEntry();
  if (!entry || std::find(entry->mimeTypes.begin(), entry->mimeTypes.end(), cls) == entry->mimeTypes.end()) {
    return RegResult::NotFound;
  }
  // The entry holds one Exec= for all its types, so every listed type reads the same command.
  out = RegValue{REG_SZ, replaceAll(entry->exec, " %f", " %1")};
  return RegResult::Success;
}

// Keys come into being with the command value that is written into them.
RegResult FreedesktopClassesHive::createKey(std::string_view) { return RegResult::Success; }

RegResult FreedesktopClassesHive::setValue(std::string_view path, std::string_view name, const RegValue& value) {
  // Only the default string value of a command key can be written; for
  // "audio/flac\shell\Analyze\command" the type is "audio/flac".
  if (!name.empty() || value.type != REG_SZ || !endsWithKey(path, kCommandSuffix)) return RegResult::AccessDenied;
  const std::string cls(path.substr(0, path.size() - kCommandSuffix.size()));
  Entry entry = readEntry().value_or(Entry{});
  // The value is cut at its first NUL, and the new Exec= replaces the one that every listed type
  // shares.
  entry.exec = replaceAll(value.data.substr(0, value.data.find('\0')), " %1", " %f");
  if (std::find(entry.mimeTypes.begin(), entry.mimeTypes.end(), cls) == entry.mimeTypes.end()) {
    entry.mimeTypes.push_back(cls);
  }
  return writeEntry(entry);
}

RegResult FreedesktopClassesHive::deleteKey(std::string_view path) {
  // Deleting the verb key changes nothing; the entry changes when the command key under it is
  // deleted.
  if (endsWithKey(path, kVerbSuffix)) return RegResult::Success;
  if (!endsWithKey(path, kCommandSuffix)) return RegResult::AccessDenied;
  const std::string cls(path.substr(0, path.size() - kCommandSuffix.size()));
  auto entry = readEntry();
  if (!entry) return RegResult::NotFound;
  const auto it = std::find(entry->mimeTypes.begin(), entry->mimeTypes.end(), cls);
  if (it == entry->mimeTypes.end()) return RegResult::NotFound;
  // Dropping the last type makes writeEntry remove the file.
  entry->mimeTypes.erase(it);
  return writeEntry(*entry);
}

}  // namespace sonavue

/*
 * Keeps the Analyze verb as one desktop entry file under the data home's applications folder,
 * whose MimeType= line lists the types that have the verb and whose Exec= line holds the command.
 * mimeTypeOf maps an extension to a type by reading globs2 from the data home, then each data dir.
 * add and remove read the entry, change its type list and the defaults kept in the user's
 * mimeapps.list through keepDefault and releaseDefault, then hand it to writeEntry. commandFor and
 * registered only read the entry back.
 */
#include "settings/AnalyzeVerb.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <sstream>
#include <string_view>
#include <utility>

#include "core/Formats.h"
#include "platform/AsciiText.h"
#include "platform/AtomicFile.h"
#include "platform/DesktopEntryText.h"
#include "platform/MimeAppsList.h"
#include "platform/Paths.h"
#include "platform/Subprocess.h"

namespace sonavue {
namespace {

constexpr std::string_view kEntryId = "sonavue-analyze.desktop";
constexpr std::string_view kKeptDefaultsKey = "X-Sonavue-Kept-Defaults=";
// Cap on the bytes readFileHead takes from each globs2 file and from the desktop entry.
constexpr std::size_t kMaxDatabaseBytes = 8 * 1024 * 1024;
// Time limit passed to every runSubprocess call here.
constexpr auto kToolTime = std::chrono::seconds(10);

// The search resumes after the inserted text, so a `to` that contains `from` is not replaced
// again; "x %1" with " %1" to " %f" gives "x %f".
std::string replaceAll(std::string text, std::string_view from, std::string_view to) {
  for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// Empty items are dropped, so "a;;b;" gives {"a", "b"}; freedesktop lists end with a separator.
std::vector<std::string> splitList(std::string_view list, char separator) {
  std::vector<std::string> out;
  std::stringstream in{std::string(list)};
  for (std::string item; std::getline(in, item, separator);) {
    if (!item.empty()) out.push_back(item);
  }
  return out;
}

std::vector<std::filesystem::path> dataDirsFromEnvironment() {
  const char* dirs = std::getenv("XDG_DATA_DIRS");
  std::vector<std::filesystem::path> out;
  // Unset or empty XDG_DATA_DIRS falls back to /usr/local/share then /usr/share; the order is
  // kept, and mimeTypeOf reads the folders in this order.
  for (const std::string& dir : splitList(dirs && *dirs ? dirs : "/usr/local/share:/usr/share", ':')) {
    out.emplace_back(dir);
  }
  return out;
}

std::filesystem::path dataHomeFromEnvironment() {
  const char* home = std::getenv("XDG_DATA_HOME");
  // Only an absolute XDG_DATA_HOME is taken; otherwise $HOME/.local/share, or /tmp/.local/share
  // without HOME.
  if (home && *home == '/') return home;
  const char* user = std::getenv("HOME");
  return std::filesystem::path(user && *user ? user : "/tmp") / ".local" / "share";
}

// The command as the design holds it ("<program>" %1) as an Exec= value, and back.
// The program is all between the first and the last double quote: a path may hold quotes too.
std::string execFromCommand(const std::string& command) {
  const auto last = command.find_last_of('"');
  // Without a leading quote, or when the first character is the only quote, only the %1
  // placeholder is swapped for %f.
  if (!command.starts_with('"') || last == 0) return replaceAll(command, " %1", " %f");
  // "\"/opt/a/sonavue\" %1" becomes execQuotedArgument("/opt/a/sonavue") followed by " %f".
  return execQuotedArgument(command.substr(1, last - 1)) + replaceAll(command.substr(last + 1), " %1", " %f");
}

std::string commandFromExec(const std::string& exec) {
  const auto line = splitExecLine(exec);
  // The inverse of execFromCommand: the program goes back between plain double quotes and %f
  // becomes %1; an Exec value splitExecLine cannot split only has its placeholder swapped.
  if (!line) return replaceAll(exec, " %f", " %1");
  return "\"" + line->program + "\"" + replaceAll(line->rest, " %f", " %1");
}

// The default application the desktop gives files of `type` now: GLib's
// answer (the file managers of most desktops use it), else xdg-mime's.
std::optional<std::string> desktopDefaultFor(const std::string& type) {
  const auto gio = runSubprocess({"gio", "mime", type}, kToolTime);
  if (gio.started && gio.exitCode == 0) {
    // Only the first output line counts, and its last space-separated word is the id; anything not
    // ending in ".desktop" means no default.
    const std::string first = gio.out.substr(0, gio.out.find('\n'));
    const auto space = first.find_last_of(' ');
    const std::string id = space == std::string::npos ? first : first.substr(space + 1);
    return id.ends_with(".desktop") ? std::optional(id) : std::nullopt;
  }
  // xdg-mime is asked only when gio did not start or failed; a gio answer without a desktop id is
  // final.
  const auto xdg = runSubprocess({"xdg-mime", "query", "default", type}, kToolTime);
  if (!xdg.started || xdg.exitCode != 0) return std::nullopt;
  const std::string id = xdg.out.substr(0, xdg.out.find('\n'));
  return id.ends_with(".desktop") ? std::optional(id) : std::nullopt;
}

// Asks the desktop to read its entries again; there is nothing to do without the tool.
void refreshDesktopDatabase(const std::filesystem::path& applications) {
  // The result is not looked at.
  runSubprocess({"update-desktop-database", "-q", applications.string()}, kToolTime);
}

// ".mp3", ".ape", ... from the table of formats.
std::vector<std::string> supportedExtensions() {
  std::vector<std::string> out;
  for (const AudioFormat& format : kAudioFormats) {
    // Appended, not `"." + string`: GCC 12 at -O3 takes that for an overlapping copy (-Wrestrict).
    std::string extension(1, '.');
    out.push_back(extension.append(format.extension));
  }
  return out;
}

}  // namespace

// Delegates with the folders read from the environment at construction.
AnalyzeVerb::AnalyzeVerb()
    : AnalyzeVerb(dataHomeFromEnvironment(), dataDirsFromEnvironment(), configHome()) {}

AnalyzeVerb::AnalyzeVerb(std::filesystem::path dataHome,
                                               std::vector<std::filesystem::path> dataDirs,
                                               std::filesystem::path configHome)
    : dataHome_(std::move(dataHome)), dataDirs_(std::move(dataDirs)), configHome_(std::move(configHome)) {}

std::filesystem::path AnalyzeVerb::desktopEntry() const { return dataHome_ / "applications" / kEntryId; }

std::filesystem::path AnalyzeVerb::mimeAppsList() const { return configHome_ / "mimeapps.list"; }

std::optional<std::string> AnalyzeVerb::mimeTypeOf(std::string_view extension) const {
  std::string glob = asciiLower(extension);
  // ".MP3" becomes "*.mp3", the form compared against each glob.
  glob.insert(glob.begin(), '*');  // not "*" + ...: a false -Wrestrict of GCC 12 at -O3
  int bestWeight = -1;
  std::optional<std::string> best;
  std::vector<std::filesystem::path> folders{dataHome_};
  folders.insert(folders.end(), dataDirs_.begin(), dataDirs_.end());
  // The data home comes first; with strictly greater weights winning below, a tie keeps the type
  // found earliest.
  for (const auto& folder : folders) {
    const auto text = readFileHead(folder / "mime" / "globs2", kMaxDatabaseBytes);
    if (!text) continue;
    std::stringstream in(*text);
    for (std::string line; std::getline(in, line);) {
      // weight:type:glob[:flags]
      if (line.empty() || line[0] == '#') continue;
      const auto a = line.find(':');
      const auto b = line.find(':', a + 1);
      // Lines with fewer than two colons have no type or glob and are skipped.
      if (a == std::string::npos || b == std::string::npos) continue;
      const auto c = line.find(':', b + 1);
      // "50:audio/mpeg:*.mp3" gives a = 2, b = 13, pattern "*.mp3", type "audio/mpeg" and weight
      // 50.
      const std::string pattern = line.substr(b + 1, c == std::string::npos ? std::string::npos : c - b - 1);
      // Only a flags field holding "cs" makes the match case-sensitive; otherwise the pattern is
      // lowercased like the glob.
      const bool caseSensitive = c != std::string::npos && line.find("cs", c) != std::string::npos;
      if ((caseSensitive ? pattern : asciiLower(pattern)) != glob) continue;
      // atoi gives 0 for a weight that is not a number.
      const int weight = std::atoi(line.substr(0, a).c_str());
      if (weight > bestWeight) {
        bestWeight = weight;
        best = line.substr(a + 1, b - a - 1);
      }
    }
  }
  return best;
}

std::optional<AnalyzeVerb::Entry> AnalyzeVerb::readEntry() const {
  const auto text = readFileHead(desktopEntry(), kMaxDatabaseBytes);
  // No readable entry file means no verb at all.
  if (!text) return std::nullopt;
  Entry entry;
  std::stringstream in(*text);
  // A later Exec= or MimeType= line replaces an earlier one; kept-default pairs from several lines
  // are merged.
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with("Exec=")) entry.command = commandFromExec(keyFileUnescaped(line.substr(5)));
    if (line.starts_with("MimeType=")) entry.mimeTypes = splitList(line.substr(9), ';');
    if (line.starts_with(kKeptDefaultsKey)) {
      for (const std::string& pair : splitList(line.substr(kKeptDefaultsKey.size()), ';')) {
        const auto eq = pair.find('=');
        // Each pair is "type=id"; pairs without '=' are ignored.
        if (eq != std::string::npos) entry.keptDefaults[pair.substr(0, eq)] = pair.substr(eq + 1);
      }
    }
  }
  return entry;
}

void AnalyzeVerb::writeEntry(const Entry& entry) const {
  std::error_code ec;
  const auto applications = desktopEntry().parent_path();
  // An entry with no types left is removed rather than written empty; a failed removal is ignored.
  if (entry.mimeTypes.empty()) {
    std::filesystem::remove(desktopEntry(), ec);
  } else {
    std::filesystem::create_directories(applications, ec);
    // The X-Sonavue-Kept-Defaults line is written only when there are kept defaults, in the
    // "type=id;" form readEntry parses back.
    std::string text =
        "[Desktop Entry]\nType=Application\nName=Analyze\nComment=Analyze the spectrogram with Sonavue\n"
        "Exec=" + keyFileEscaped(execFromCommand(entry.command)) + "\nMimeType=";
    for (const auto& t : entry.mimeTypes) text += t + ";";
    text += "\nNoDisplay=true\nTerminal=false\n";
    if (!entry.keptDefaults.empty()) {
      text += kKeptDefaultsKey;
      for (const auto& [type, id] : entry.keptDefaults) text += type + "=" + id + ";";
      text += "\n";
    }
    if (writeFileAtomically(desktopEntry(), text)) return;
  }
  refreshDesktopDatabase(applications);
}

void AnalyzeVerb::keepDefault(Entry& entry, const std::string& type) const {
  const MimeAppsList user(mimeAppsList());
  // Nothing is written when a default is already on record for the type or mimeapps.list already
  // names one.
  if (entry.keptDefaults.contains(type) || user.defaultFor(type)) return;  // the user's own choice stands
  const auto current = desktopDefaultFor(type);
  // No default to keep, or the desktop already uses this entry for the type.
  if (!current || *current == kEntryId) return;
  if (!user.setDefault(type, *current + ";")) entry.keptDefaults[type] = *current;
}

void AnalyzeVerb::releaseDefault(Entry& entry, const std::string& type) const {
  const auto kept = entry.keptDefaults.find(type);
  if (kept == entry.keptDefaults.end()) return;
  const MimeAppsList user(mimeAppsList());
  // Taken out only if it is still what was written: a choice the user made since stays.
  if (user.defaultFor(type) == kept->second + ";") user.setDefault(type, std::nullopt);
  // The record goes whether or not the default was taken out, so the rewritten entry no longer
  // carries it.
  entry.keptDefaults.erase(kept);
}

// "/opt/app" gives "\"/opt/app/sonavue\" %1".
std::string AnalyzeVerb::commandIn(const std::string& programFolder) { return "\"" + programFolder + "/sonavue\" %1"; }

std::string AnalyzeVerb::commandFor(std::string_view extension) const {
  const auto type = mimeTypeOf(extension);
  const auto entry = readEntry();
  // Empty when the extension has no MIME type or there is no entry; a listed type gets the entry's
  // single command, the same for every type.
  if (!type || !entry) return {};
  const bool listed = std::find(entry->mimeTypes.begin(), entry->mimeTypes.end(), *type) != entry->mimeTypes.end();
  return listed ? entry->command : std::string();
}

bool AnalyzeVerb::registered() const {
  // Each call reads globs2 and the entry file again for every extension.
  const auto listed = [this](const std::string& extension) { return !commandFor(extension).empty(); };
  const std::vector<std::string> extensions = supportedExtensions();
  return std::any_of(extensions.begin(), extensions.end(), listed);
}

void AnalyzeVerb::add(const std::string& command) const {
  // The existing entry is read first so types already listed and their kept defaults survive; only
  // the command is replaced for all of them.
  Entry entry = readEntry().value_or(Entry{});
  entry.command = command;
  for (const std::string& extension : supportedExtensions()) {
    const auto type = mimeTypeOf(extension);
    // Types already listed, including a type a second extension maps to, are skipped so
    // keepDefault runs once per type.
    if (!type || std::find(entry.mimeTypes.begin(), entry.mimeTypes.end(), *type) != entry.mimeTypes.end()) continue;
    // The default is kept before the type is listed, while the desktop still reports the default
    // the type had without this entry.
    keepDefault(entry, *type);
    entry.mimeTypes.push_back(*type);
  }
  writeEntry(entry);
}

void AnalyzeVerb::remove() const {
  auto entry = readEntry();
  if (!entry) return;
  // Only the types of supported extensions are taken out; other types in MimeType= stay, so the
  // file is removed only once the list is empty.
  for (const std::string& extension : supportedExtensions()) {
    const auto type = mimeTypeOf(extension);
    if (!type) continue;
    const auto it = std::find(entry->mimeTypes.begin(), entry->mimeTypes.end(), *type);
    if (it == entry->mimeTypes.end()) continue;
    entry->mimeTypes.erase(it);
    releaseDefault(*entry, *type);
  }
  writeEntry(*entry);
}

}  // namespace sonavue

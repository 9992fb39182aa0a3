/*
 * Maps the program's settings to and from a registry-export text file under one root and one key.
 * load parses the file into a hive, and settingsOf reads each named value into a Settings. update
 * takes the lock, rereads the hive, lets the caller change a copy, and has store write back only
 * the values that differ. The text and number helpers turn REG_SZ and REG_DWORD values into
 * Settings fields, and dword does the reverse. The recent lists use numbered names starting at 1.
 */
#include "settings/SettingsFile.h"

#include <cstdint>
#include <exception>
#include <limits>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include "core/Messages.h"
#include "platform/AtomicFile.h"
#include "platform/FileLock.h"
#include "platform/Paths.h"
#include "platform/RegistryText.h"

namespace sonavue {
namespace {

constexpr std::string_view kRoot = "HKEY_CURRENT_USER";
constexpr std::string_view kKey = "SOFTWARE\\Sonavue";

// Names are 1-based: index 0 becomes "recent1" and index 9 becomes "recent10"; folder names follow
// the same pattern.
std::string recentName(std::size_t i) { return "recent" + std::to_string(i + 1); }
std::string recentFolderName(std::size_t i) { return "recentfolder" + std::to_string(i + 1); }

// A REG_SZ value up to its first NUL; empty when missing or of another type.
std::string text(const HiveData& hive, std::string_view name) {
  const RegValue* v = hive.value(kKey, name);
  if (!v || v->type != REG_SZ) return {};
  // Without a NUL, find returns npos and substr(0, npos) keeps all of the data.
  return v->data.substr(0, v->data.find('\0'));
}

// A REG_DWORD value as the design's 16-bit number; 0 when missing, of another type or out of range.
std::int16_t number(const HiveData& hive, std::string_view name) {
  const RegValue* v = hive.value(kKey, name);
  // Data shorter than four bytes is accepted and read as the low bytes only; longer data reads as
  // 0.
  if (!v || v->type != REG_DWORD || v->data.size() > 4) return 0;
  std::uint32_t n = 0;
  // Bytes are little-endian: the loop starts at the last byte and shifts each earlier one in below
  // it, so bytes 01 00 00 00 give 1.
  for (std::size_t i = v->data.size(); i-- > 0;) n = (n << 8) | static_cast<unsigned char>(v->data[i]);
  // Reading the bits as signed turns FF FF FF FF into -1, which is in range, while 00 00 01 00
  // (65536) is out of range and reads as 0.
  const auto value = static_cast<std::int32_t>(n);
  if (value < std::numeric_limits<std::int16_t>::min() || value > std::numeric_limits<std::int16_t>::max()) return 0;
  return static_cast<std::int16_t>(value);
}

RegValue dword(std::int16_t value) {
  const auto n = static_cast<std::uint32_t>(static_cast<std::int32_t>(value));  // sign-extended, as designed
  std::string bytes(4, '\0');
  // The lowest byte comes first, the inverse of number: -1 becomes four 0xFF bytes.
  for (std::size_t i = 0; i < 4; ++i) bytes[i] = static_cast<char>((n >> (8 * i)) & 0xFF);
  return RegValue{REG_DWORD, std::move(bytes)};
}

Settings settingsOf(const HiveData& hive) {
  Settings s;
  s.magdepth = number(hive, "magdepth");
  s.threading = number(hive, "threading");
  s.cutoffmarker = number(hive, "cutoffmarker");
  s.lastpath = text(hive, "lastpath");
  s.showverdict = number(hive, "showverdict");
  s.logfrequency = number(hive, "logfrequency");
  s.collectionfolder = text(hive, "collectionfolder");
  s.collectionview = text(hive, "collectionview");
  for (std::size_t i = 0; i < SettingsFile::kRecentFiles; ++i) {
    // A missing or empty name is skipped rather than ending the scan, so with recent3 absent,
    // recent4 still comes in and the later entries move up one place.
    if (std::string path = text(hive, recentName(i)); !path.empty()) s.recent.push_back(std::move(path));
  }
  for (std::size_t i = 0; i < SettingsFile::kRecentFolders; ++i) {
    if (std::string path = text(hive, recentFolderName(i)); !path.empty()) s.recentFolders.push_back(std::move(path));
  }
  return s;
}

// Only what differs is written: values the change left alone keep their stored form.
void store(HiveData& hive, const Settings& before, const Settings& after) {
  const auto number = [&](std::string_view name, std::int16_t was, std::int16_t now) {
    if (was != now) hive.set(kKey, name, dword(now));
  };
  number("magdepth", before.magdepth, after.magdepth);
  number("threading", before.threading, after.threading);
  number("cutoffmarker", before.cutoffmarker, after.cutoffmarker);
  number("showverdict", before.showverdict, after.showverdict);
  number("logfrequency", before.logfrequency, after.logfrequency);
  const auto text = [&](std::string_view name, const std::string& was, const std::string& now) {
    if (was != now) hive.set(kKey, name, RegValue{REG_SZ, now});
  };
  text("lastpath", before.lastpath, after.lastpath);
  text("collectionfolder", before.collectionfolder, after.collectionfolder);
  text("collectionview", before.collectionview, after.collectionview);
  for (std::size_t i = 0; i < SettingsFile::kRecentFiles; ++i) {
    // Past the end of a list an entry counts as empty, so a shortened list writes an empty REG_SZ
    // over each name it no longer fills, and settingsOf then skips that name.
    const std::string was = i < before.recent.size() ? before.recent[i] : std::string();
    const std::string now = i < after.recent.size() ? after.recent[i] : std::string();
    text(recentName(i), was, now);
  }
  for (std::size_t i = 0; i < SettingsFile::kRecentFolders; ++i) {
    const std::string was = i < before.recentFolders.size() ? before.recentFolders[i] : std::string();
    const std::string now = i < after.recentFolders.size() ? after.recentFolders[i] : std::string();
    text(recentFolderName(i), was, now);
  }
}

}  // namespace

SettingsFile::SettingsFile(std::filesystem::path file) : file_(std::move(file)) {}

SettingsFile SettingsFile::user() { return SettingsFile(settingsFilePath()); }

Settings SettingsFile::load() const {
  const auto contents = readFileHead(file_, kMaxFileBytes);
  return contents ? settingsOf(parseRegistryText(*contents, kRoot)) : Settings{};
}

MaybeFailure SettingsFile::update(const std::function<void(Settings&)>& change) const {
  try {
    std::error_code ec;
    // The error_code overload keeps create_directories from throwing, and a folder that already
    // exists is no error.
    std::filesystem::create_directories(file_.parent_path(), ec);
    // The lock lasts until return and covers the reread, the change and the write, so another
    // process's update cannot fall between them.
    const FileLock lock(file_.string() + ".lock");
    const auto contents = readFileHead(file_, kMaxFileBytes);
    // A file that is missing or cannot be read starts from an empty hive.
    HiveData hive = contents ? parseRegistryText(*contents, kRoot) : HiveData{};
    const Settings before = settingsOf(hive);
    Settings after = before;
    change(after);
    // When nothing changed, the file is not touched, not even rewritten.
    if (after == before) return std::nullopt;
    // The key is created before store sets values under it, so a file that lacked the key gains
    // it.
    hive.ensure(kKey);
    store(hive, before, after);
    // A refused write (no room, no permission) is let go, as the design lets a registry result go.
    (void)writeFileAtomically(file_, formatRegistryText(hive, kRoot));
    return std::nullopt;
  } catch (const std::exception& failure) {
    // Exceptions thrown by the caller's change also land here, since change runs inside the try.
    return describe(Problem::SettingsWriteFailed, failure.what());
  }
}

}  // namespace sonavue

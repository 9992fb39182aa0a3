/*
 * Reads the user's mimeapps.list afresh on each call as whole lines, finds a type's line in the
 * first [Default Applications] group, and changes only that line before replacing the file
 * atomically.
 */
#include "platform/MimeAppsList.h"

#include <sstream>
#include <vector>

#include "platform/AtomicFile.h"

namespace sonavue {
namespace {

constexpr std::string_view kGroup = "[Default Applications]";
constexpr std::size_t kMaxBytes = 4 * 1024 * 1024;

// std::getline drops the empty piece after a final newline, so "a\nb\n" gives two lines; the write
// adds one newline after every line.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::stringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

bool isGroup(const std::string& line) { return !line.empty() && line.front() == '['; }

// The index of `type`'s line inside the group, or of where the group ends.
struct Place {
  std::optional<std::size_t> group;
  std::optional<std::size_t> key;
  std::size_t groupEnd = 0;
};

// Only the first matching group counts, since the scan stops at the next header after it. groupEnd
// is one past the group's last non-header line, blank lines included: for "[Default
// Applications]", "audio/mpeg=a.desktop;", "", "[Other]" the key is 1 and groupEnd is 3.
Place find(const std::vector<std::string>& lines, std::string_view type) {
  Place place;
  const std::string prefix = std::string(type) + "=";
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (isGroup(lines[i])) {
      if (place.group) break;
      if (lines[i] == kGroup) place.group = i;
      continue;
    }
    if (!place.group) continue;
    place.groupEnd = i + 1;
    if (!place.key && lines[i].starts_with(prefix)) place.key = i;
  }
  // An empty group leaves groupEnd at 0, so a new line goes right after its header.
  if (place.group && place.groupEnd == 0) place.groupEnd = *place.group + 1;
  return place;
}

}  // namespace

std::optional<std::string> MimeAppsList::defaultFor(std::string_view type) const {
  const auto lines = linesOf(readFileHead(file_, kMaxBytes).value_or(""));
  const Place place = find(lines, type);
  if (!place.key) return std::nullopt;
  return lines[*place.key].substr(type.size() + 1);
}

std::error_code MimeAppsList::setDefault(std::string_view type, std::optional<std::string_view> desktopIds) const {
  auto lines = linesOf(readFileHead(file_, kMaxBytes).value_or(""));
  const Place place = find(lines, type);
  const std::string line = desktopIds ? std::string(type) + "=" + std::string(*desktopIds) : std::string();
  if (place.key) {
    if (desktopIds) {
      lines[*place.key] = line;
    } else {
      lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(*place.key));
    }
  } else if (desktopIds) {
    if (place.group) {
      lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(place.groupEnd), line);
    } else {
      if (!lines.empty() && !lines.back().empty()) lines.emplace_back();
      lines.emplace_back(kGroup);
      lines.push_back(line);
    }
  } else {
    // Removing a type that has no line writes nothing and reports success.
    return {};
  }
  std::string text;
  for (const std::string& l : lines) text += l + "\n";
  std::error_code ec;
  std::filesystem::create_directories(file_.parent_path(), ec);
  return writeFileAtomically(file_, text);
}

}  // namespace sonavue

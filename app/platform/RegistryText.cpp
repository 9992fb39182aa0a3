/*
 * Converts between registry-export text and an in-memory hive of keys with typed values. Parsing
 * joins continued hex lines, keeps only sections under the given root and skips lines it cannot
 * read. Formatting writes every key and value in a form that parses back to the same hive. Key
 * paths are stored normalised, and key and value names match regardless of ASCII case.
 */
#include "platform/RegistryText.h"

#include "platform/AsciiText.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <utility>

namespace sonavue {
namespace {

// "A\B" counts as a subkey of "a", while "AB" and "A" itself do not.
bool isSubkeyOf(std::string_view child, std::string_view parent) {
  return child.size() > parent.size() + 1 && child[parent.size()] == '\\' &&
         sameKeyName(child.substr(0, parent.size()), parent);
}

// A trailing "\r" is dropped as well, so CRLF files parse like LF ones.
std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// A quoted text with \\ and \" escapes; on success `s` is left behind the closing quote.
std::optional<std::string> takeQuoted(std::string_view& s) {
  // A backslash takes the next character literally. Text with no closing quote, or ending in a
  // lone backslash, fails and leaves s untouched.
  if (s.empty() || s.front() != '"') return std::nullopt;
  std::string out;
  for (std::size_t i = 1; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '\\' && i + 1 < s.size()) {
      out.push_back(s[++i]);
    } else if (c == '"') {
      s.remove_prefix(i + 1);
      return out;
    } else {
      out.push_back(c);
    }
  }
  return std::nullopt;
}

std::optional<std::uint32_t> parseHexNumber(std::string_view s, std::size_t maxDigits) {
  // maxDigits bounds the width, so eight digits always fit 32 bits. The whole text must be hex
  // digits, with no 0x prefix or sign: "0000002a" gives 42.
  if (s.empty() || s.size() > maxDigits) return std::nullopt;
  std::uint32_t v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, 16);
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

std::optional<std::string> parseHexBytes(std::string_view s) {
  std::string out;
  s = trim(s);
  if (s.empty()) return out;
  while (true) {
    const auto comma = s.find(',');
    // Each comma-separated piece is trimmed and must be one or two digits, so "01, ff" gives bytes
    // 01 ff, while a trailing comma leaves an empty piece that fails the whole value.
    const auto byte = parseHexNumber(trim(s.substr(0, comma)), 2);
    if (!byte) return std::nullopt;
    out.push_back(static_cast<char>(*byte));
    if (comma == std::string_view::npos) return out;
    s.remove_prefix(comma + 1);
  }
}

std::optional<RegValue> parseData(std::string_view s) {
  s = trim(s);
  if (!s.empty() && s.front() == '"') {
    auto text = takeQuoted(s);
    if (!text || !trim(s).empty()) return std::nullopt;
    return RegValue{REG_SZ, std::move(*text)};
  }
  if (s.starts_with("dword:")) {
    const auto v = parseHexNumber(s.substr(6), 8);
    if (!v) return std::nullopt;
    std::string bytes(4, '\0');
    // Stored little-endian: "dword:0000002a" becomes bytes 2a 00 00 00.
    for (int i = 0; i < 4; ++i) bytes[static_cast<std::size_t>(i)] = static_cast<char>((*v >> (8 * i)) & 0xFF);
    return RegValue{REG_DWORD, std::move(bytes)};
  }
  std::uint32_t type = REG_BINARY;
  if (s.starts_with("hex(")) {
    const auto close = s.find("):");
    if (close == std::string_view::npos) return std::nullopt;
    // The type number is hex too: "hex(2):41,00" gives type 2 with bytes 41 00.
    const auto t = parseHexNumber(s.substr(4, close - 4), 8);
    if (!t) return std::nullopt;
    type = *t;
    s.remove_prefix(close + 2);
  } else if (s.starts_with("hex:")) {
    s.remove_prefix(4);
  } else {
    return std::nullopt;
  }
  auto bytes = parseHexBytes(s);
  if (!bytes) return std::nullopt;
  return RegValue{type, std::move(*bytes)};
}

// `"name"=data` or `@=data`; nullopt for anything else, including deletions ("name"=-).
std::optional<HiveEntry> parseValueLine(std::string_view line) {
  std::string name;
  // Callers pass only non-empty lines that begin with '@' or a quote.
  if (line.front() == '@') {
    line.remove_prefix(1);
  } else {
    auto quoted = takeQuoted(line);
    if (!quoted) return std::nullopt;
    name = std::move(*quoted);
  }
  line = trim(line);
  if (line.empty() || line.front() != '=') return std::nullopt;
  auto value = parseData(line.substr(1));
  if (!value) return std::nullopt;
  return HiveEntry{std::move(name), std::move(*value)};
}

std::string quoted(std::string_view s) {
  std::string out = "\"";
  for (const char c : s) {
    // Only backslash and quote are escaped, which takeQuoted undoes exactly.
    if (c == '\\' || c == '"') out.push_back('\\');
    out.push_back(c);
  }
  out.push_back('"');
  return out;
}

// A text the quoted form can carry and read back unchanged: no line breaks, no NULs.
bool quotable(std::string_view s) {
  // A line break would split the value line, and a trailing "\r" would be trimmed on reading.
  return std::none_of(s.begin(), s.end(), [](char c) { return c == '\n' || c == '\r' || c == '\0'; });
}

// Lowercase pairs on one line, never continued: bytes 01 ff give "01,ff".
std::string hexBytes(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i > 0) out.push_back(',');
    const auto b = static_cast<unsigned char>(bytes[i]);
    out.push_back(kDigits[b >> 4]);
    out.push_back(kDigits[b & 0xF]);
  }
  return out;
}

std::string formatData(const RegValue& v) {
  // A string that cannot be quoted falls through to the hex(1): form, which keeps every byte.
  if (v.type == REG_SZ && quotable(v.data)) return quoted(v.data);
  if (v.type == REG_DWORD && v.data.size() == 4) {
    std::uint32_t n = 0;
    // Rebuilds the number from little-endian bytes, so 2a 00 00 00 gives "dword:0000002a". DWORD
    // data of any other length is written as hex(4): instead.
    for (int i = 3; i >= 0; --i) n = (n << 8) | static_cast<unsigned char>(v.data[static_cast<std::size_t>(i)]);
    char buf[9];
    std::snprintf(buf, sizeof buf, "%08x", n);
    return std::string("dword:") + buf;
  }
  if (v.type == REG_BINARY) return "hex:" + hexBytes(v.data);
  char prefix[24];
  std::snprintf(prefix, sizeof prefix, "hex(%x):", v.type);
  return prefix + hexBytes(v.data);
}

}  // namespace

bool sameKeyName(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return asciiLower(x) == asciiLower(y); });
}

// Leading, repeated and trailing backslashes are dropped: "\Software\\App\" becomes
// "Software\App", and a path of only backslashes becomes empty.
std::string normaliseKeyPath(std::string_view path) {
  std::string out;
  for (const char c : path) {
    if (c == '\\' && (out.empty() || out.back() == '\\')) continue;
    out.push_back(c);
  }
  if (!out.empty() && out.back() == '\\') out.pop_back();
  return out;
}

const HiveKey* HiveData::find(std::string_view path) const {
  const std::string p = normaliseKeyPath(path);
  const auto it = std::find_if(keys_.begin(), keys_.end(), [&](const HiveKey& k) { return sameKeyName(k.path, p); });
  return it == keys_.end() ? nullptr : &*it;
}

HiveKey* HiveData::find(std::string_view path) {
  return const_cast<HiveKey*>(static_cast<const HiveData*>(this)->find(path));
}

HiveKey& HiveData::ensure(std::string_view path) {
  const std::string p = normaliseKeyPath(path);
  // Ancestors are added first, so "A\B\C" in an empty hive adds "A", "A\B" and then "A\B\C", and a
  // parent always precedes its children in keys().
  for (std::size_t sep = p.find('\\'); sep != std::string::npos; sep = p.find('\\', sep + 1)) {
    if (!find(p.substr(0, sep))) keys_.push_back(HiveKey{p.substr(0, sep), {}});
  }
  if (HiveKey* k = find(p)) return *k;
  keys_.push_back(HiveKey{p, {}});
  return keys_.back();
}

bool HiveData::remove(std::string_view path) {
  const std::string p = normaliseKeyPath(path);
  const auto it = std::find_if(keys_.begin(), keys_.end(), [&](const HiveKey& k) { return sameKeyName(k.path, p); });
  if (it == keys_.end()) return false;
  // A key that still has subkeys is not removed, so deletion must work from the leaves up. A
  // missing key also returns false.
  if (std::any_of(keys_.begin(), keys_.end(), [&](const HiveKey& k) { return isSubkeyOf(k.path, p); })) {
    return false;
  }
  keys_.erase(it);
  return true;
}

const RegValue* HiveData::value(std::string_view path, std::string_view name) const {
  const HiveKey* k = find(path);
  if (!k) return nullptr;
  const auto it = std::find_if(k->values.begin(), k->values.end(),
                               [&](const HiveEntry& e) { return sameKeyName(e.name, name); });
  return it == k->values.end() ? nullptr : &it->value;
}

void HiveData::set(std::string_view path, std::string_view name, const RegValue& value) {
  HiveKey& k = ensure(path);
  const auto it =
      std::find_if(k.values.begin(), k.values.end(), [&](const HiveEntry& e) { return sameKeyName(e.name, name); });
  // Replacing keeps the value's place and its stored spelling of the name.
  if (it != k.values.end()) {
    it->value = value;
  } else {
    k.values.push_back(HiveEntry{std::string(name), value});
  }
}

HiveData parseRegistryText(std::string_view text, std::string_view rootName) {
  HiveData hive;
  std::optional<std::string> current;  // the key whose values follow; none outside our root

  const auto takeLine = [&](std::string_view line) {
    if (line.empty() || line.front() == ';') return;
    if (line.front() == '[') {
      // Every header ends the previous section, so values after a malformed header or one outside
      // the root are dropped.
      current.reset();
      if (line.size() < 2 || line.back() != ']') return;
      const std::string_view section = line.substr(1, line.size() - 2);
      // With root HKEY_CURRENT_USER, "[hkey_current_user\Software]" gives key "Software", while
      // "[HKEY_CURRENT_USER]" itself and other roots are skipped.
      if (section.size() > rootName.size() && section[rootName.size()] == '\\' &&
          sameKeyName(section.substr(0, rootName.size()), rootName)) {
        std::string path = normaliseKeyPath(section.substr(rootName.size() + 1));
        if (!path.empty()) {
          // A header creates its key even when no values follow, so empty keys survive a round
          // trip.
          hive.ensure(path);
          current = std::move(path);
        }
      }
      return;
    }
    if (!current || (line.front() != '"' && line.front() != '@')) return;
    // A value line that fails to parse is skipped, and a later line for the same name overwrites
    // an earlier one.
    if (auto entry = parseValueLine(line)) hive.set(*current, entry->name, entry->value);
  };

  std::string line;  // one logical line: hex data may continue after a trailing backslash
  std::size_t pos = 0;
  while (pos < text.size()) {
    auto eol = text.find('\n', pos);
    if (eol == std::string_view::npos) eol = text.size();
    line.append(trim(text.substr(pos, eol - pos)));
    pos = eol + 1;
    const bool valueLine = !line.empty() && (line.front() == '"' || line.front() == '@');
    if (valueLine && line.back() == '\\' && line.find("=hex") != std::string::npos && pos < text.size()) {
      line.pop_back();
      continue;
    }
    takeLine(line);
    line.clear();
  }
  return hive;
}

std::string formatRegistryText(const HiveData& hive, std::string_view rootName) {
  // Keys come out in stored order, parents before children as ensure builds them, each followed by
  // a blank line. Keys without values still get their header.
  std::string out = "REGEDIT4\n\n";
  for (const HiveKey& key : hive.keys()) {
    // Appended piece by piece: GCC 12 at -O3 misreads `"literal" + string` as an
    // overlapping copy (a false -Wrestrict).
    out += "[";
    out += rootName;
    out += "\\";
    out += key.path;
    out += "]\n";
    for (const HiveEntry& e : key.values) {
      out += e.name.empty() ? std::string("@") : quoted(e.name);
      out += '=';
      out += formatData(e.value);
      out += '\n';
    }
    out += "\n";
  }
  return out;
}

}  // namespace sonavue

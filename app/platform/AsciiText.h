#pragma once
// Case folding for names that are ASCII by nature (extensions, key names,
// MIME globs): other bytes, UTF-8 ones included, stay as they are.
#include <string>
#include <string_view>

namespace sonavue {

constexpr char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

inline std::string asciiLower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = asciiLower(c);
  return out;
}

}  // namespace sonavue

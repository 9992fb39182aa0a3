#pragma once
// The text rules of freedesktop desktop entries: how a string value is
// escaped in the key file, and how a program's path is quoted in Exec= so
// that no character of it ("'", '"', '$', '`', '\', '%', blanks) means anything.
#include <optional>
#include <string>
#include <string_view>

namespace sonavue {

// A string value as the key file stores it ("\\", "\n", "\t", "\r", "\s" for a leading blank).
std::string keyFileEscaped(std::string_view value);
std::string keyFileUnescaped(std::string_view stored);

// `program` as the first, quoted argument of an Exec= value (before key-file escaping).
std::string execQuotedArgument(std::string_view program);

// An Exec= value (after key-file unescaping) split into its first argument,
// unquoted, and the rest as it stands; nullopt when the first argument is not quoted.
struct ExecLine {
  std::string program;
  std::string rest;
};
std::optional<ExecLine> splitExecLine(std::string_view exec);

}  // namespace sonavue

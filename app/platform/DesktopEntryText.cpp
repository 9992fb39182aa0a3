/*
 * Escapes and unescapes key-file string values, and quotes a program path as the first Exec=
 * argument, with splitExecLine undoing execQuotedArgument.
 */
#include "platform/DesktopEntryText.h"

namespace sonavue {

std::string keyFileEscaped(std::string_view value) {
  std::string out;
  for (std::size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      // Only a leading blank needs \s; inner blanks stay, so " a b" is stored as "\sa b".
      case ' ': out += i == 0 ? "\\s" : " "; break;
      default: out.push_back(c);
    }
  }
  return out;
}

std::string keyFileUnescaped(std::string_view stored) {
  std::string out;
  for (std::size_t i = 0; i < stored.size(); ++i) {
    // A lone backslash at the end is kept as it is, and an unknown escape gives its second
    // character.
    if (stored[i] != '\\' || i + 1 == stored.size()) {
      out.push_back(stored[i]);
      continue;
    }
    switch (stored[++i]) {
      case 'n': out.push_back('\n'); break;
      case 't': out.push_back('\t'); break;
      case 'r': out.push_back('\r'); break;
      case 's': out.push_back(' '); break;
      default: out.push_back(stored[i]);
    }
  }
  return out;
}

std::string execQuotedArgument(std::string_view program) {
  std::string out = "\"";
  for (const char c : program) {
    // Inside double quotes these four characters take a backslash and '%' is doubled, so a$b%c
    // becomes "a\$b%%c".
    if (c == '"' || c == '`' || c == '$' || c == '\\') out.push_back('\\');
    if (c == '%') out.push_back('%');  // a field code otherwise
    out.push_back(c);
  }
  return out + "\"";
}

std::optional<ExecLine> splitExecLine(std::string_view exec) {
  if (exec.empty() || exec.front() != '"') return std::nullopt;
  ExecLine line;
  for (std::size_t i = 1; i < exec.size(); ++i) {
    const char c = exec[i];
    if (c == '"') {
      line.rest = std::string(exec.substr(i + 1));
      return line;
    }
    // This undoes execQuotedArgument: a backslash takes the next character as it is and "%%" gives
    // one '%'; without a closing quote there is no result.
    if (c == '\\' && i + 1 < exec.size()) {
      line.program.push_back(exec[++i]);
    } else if (c == '%' && i + 1 < exec.size() && exec[i + 1] == '%') {
      line.program.push_back(exec[++i]);
    } else {
      line.program.push_back(c);
    }
  }
  return std::nullopt;
}

}  // namespace sonavue

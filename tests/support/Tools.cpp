/*
 * Helpers for running external tools from tests: run discards a command's output and keeps its
 * exit code, capture collects standard output as lines, quote wraps a path for the shell, and
 * corpus finds the shared files.
 */
#include "support/Tools.h"

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>

namespace sonavue::test {

int run(const std::string& command) {
  const int status = std::system((command + " >/dev/null 2>&1").c_str());
  // A shell that could not start and a command ended by a signal both give -1.
  return (status != -1 && WIFEXITED(status)) ? WEXITSTATUS(status) : -1;
}

Captured capture(const std::string& command) {
  Captured out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  std::string line;
  for (int c; (c = std::fgetc(pipe)) != EOF;) {
    if (c == '\n') {
      out.lines.push_back(line);
      line.clear();
    } else {
      line.push_back(static_cast<char>(c));
    }
  }
  // Output that does not end in a newline still yields its last line.
  if (!line.empty()) out.lines.push_back(line);
  const int status = ::pclose(pipe);
  out.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return out;
}

std::string quote(const std::filesystem::path& path) {
  std::string out = "'";
  for (const char c : path.string()) {
    if (c == '\'') {
      // Example: it's becomes 'it'\''s', which closes the quotes, adds an escaped quote and
      // reopens them.
      out += "'\\''";
    } else {
      out.push_back(c);
    }
  }
  return out + "'";
}

bool haveCorpus() {
  std::error_code ec;
  return std::filesystem::is_directory(corpus(), ec);
}

std::filesystem::path corpus() {
  const char* dir = std::getenv("SONAVUE_CORPUS");
  // A relative fallback resolves against the current working directory.
  return dir ? std::filesystem::path(dir) : std::filesystem::path("../shared/corpus");
}

}  // namespace sonavue::test

#pragma once
// The reference tools the tests make real files with (sox, lame, flac, ...).
#include <filesystem>
#include <string>
#include <vector>

namespace sonavue::test {

// Runs a shell command; its exit status (-1 when it could not run).
int run(const std::string& command);
// What a shell command printed on its standard output, line by line, and its exit status.
struct Captured {
  int status = -1;
  std::vector<std::string> lines;
};
Captured capture(const std::string& command);

// Single-quotes a path for the shell.
std::string quote(const std::filesystem::path& path);
// The shared corpus of other people's files.
std::filesystem::path corpus();

}  // namespace sonavue::test

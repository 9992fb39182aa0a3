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
// The shared corpus of other people's files ($SONAVUE_CORPUS, else ../shared/corpus).
std::filesystem::path corpus();
bool haveCorpus();

}  // namespace sonavue::test

// Skips a test that needs the corpus, with the reason, where it is absent (a
// clone outside this workplace's folder layout).
#define SKIP_WITHOUT_CORPUS()                                                                     \
  do {                                                                                            \
    if (!sonavue::test::haveCorpus()) {                                                           \
      GTEST_SKIP() << "the shared corpus is not at " << sonavue::test::corpus()                   \
                   << " (set SONAVUE_CORPUS to run these tests)";                                 \
    }                                                                                             \
  } while (false)

namespace sonavue::test {

}  // namespace sonavue::test

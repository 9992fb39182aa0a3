#pragma once
// The command line of sonavue-cli.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/Verdict.h"

namespace sonavue {

enum class ReportFormat { Text, Json, Csv };

struct CliOptions {
  ReportFormat format = ReportFormat::Text;
  std::optional<std::filesystem::path> bmp;
  std::optional<std::filesystem::path> png;
  std::optional<std::int16_t> threading;
  std::optional<std::int16_t> magdepth;
  bool verdict = false;
  bool verify = false;  // --verify: every frame decoded again by the format's reference decoder, for damage
  bool quick = false;   // --quick: the verdict from windows of each file where they suffice (implies --verdict)
  std::optional<VerdictClass> failOn;  // exit status 3 when a file gets this verdict
  int jobs = 0;                        // files at once; 0: one per core
  // --db[=PATH]: reports of unchanged files come from this store, the others are kept in it.
  std::optional<std::filesystem::path> store;
  bool rescan = false;  // --rescan: every file judged again (and kept)
  // A worker of a batch: file names come on standard input (one JSON string a
  // line), a JSON report goes out for each.
  bool serve = false;
  // --events: typed JSON lines on standard output (progress, report, notice,
  // summary) for a program that reads them; nothing on standard error.
  bool events = false;
  bool help = false;  // --help: the usage on standard output, nothing else
  std::vector<std::string> files;
  // --files-from LIST: more FILEs, each ended by a zero byte, from the file LIST
  // ("-": standard input), so that any name passes whatever its bytes.
  std::optional<std::string> filesFrom;
};

// The names of a --files-from list: its text cut at each zero byte (empty names dropped).
std::vector<std::string> splitFileList(const std::string& list);

// nullopt with `error` set on a usage error.
std::optional<CliOptions> parseCliOptions(const std::vector<std::string>& args, std::string& error);

}  // namespace sonavue

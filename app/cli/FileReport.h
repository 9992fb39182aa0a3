#pragma once
// What the tool found for one file, as a value of its own: the formatters
// print it, and it outlives the state it was taken from.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "analysis/AnalysisDriver.h"
#include "cli/TerminalHost.h"
#include "core/Failure.h"
#include "core/FileInfo.h"
#include "core/Formats.h"
#include "core/Verdict.h"

namespace sonavue {

struct AppState;
struct OpenOutcome;

struct FileReport {
  std::string file;
  bool analysed = false;  // the open reached the analysis
  bool ok = false;        // analysed, and nothing failed (the picture written too)
  std::optional<Failure> error;
  std::vector<std::string> vitals;
  ShownLabels labels;
  std::string cutoffCaption;
  std::string timing;
  AnalysisResult analysis;
  std::int64_t samplecount = 0;
  std::int32_t samplerate = 0;
  std::int16_t channels = 0;
  std::int32_t bitspersample = 0;
  std::int64_t filelength = 0;
  FileInfo info;
  HeaderReader reader = HeaderReader::None;  // which header fields mean something
  std::optional<Verdict> verdict;            // with --verdict
};

FileReport makeReport(const std::string& file, const OpenOutcome& outcome, const TerminalHost& host,
                      const AppState& state);

}  // namespace sonavue

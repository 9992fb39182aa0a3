#pragma once
// What the tool found for one file, as a value of its own: the formatters
// print it, and worker processes hand it over as JSON.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/Analysis.h"
#include "core/Failure.h"
#include "core/FileInfo.h"
#include "core/Formats.h"
#include "core/Verdict.h"
#include "present/ShownTexts.h"

namespace sonavue {

struct FileReport {
  std::string file;
  bool analysed = false;  // the open reached the analysis
  bool ok = false;        // analysed, and nothing failed (the picture written too)
  std::optional<Failure> error;
  std::vector<std::string> vitals;
  ShownLabels labels = designedLabels();
  std::string cutoffCaption;
  std::string timing;
  Analysis analysis;  // empty when there was none (without its levels: the report needs none)
  std::int64_t samplecount = 0;
  std::int32_t samplerate = 0;
  std::int16_t channels = 0;
  std::int32_t bitspersample = 0;
  std::int64_t filelength = 0;
  FileInfo info;
  HeaderReader reader = HeaderReader::None;  // which header fields mean something
  std::optional<Verdict> verdict;            // with --verdict
  // No worker finished the file (it crashed or ran out of time): the report
  // says so, but a later run tries the file again.
  bool workerStopped = false;
};

// The length of the audio in seconds (0 when nothing was decoded).
inline double durationSeconds(const FileReport& r) {
  return r.samplerate > 0 ? static_cast<double>(r.samplecount) / r.samplerate : 0;
}

// The report of one open as the window would show it; `magdepth` as the analysis used it.
FileReport makeReport(const std::string& file, const OpenResult& result, std::int16_t magdepth);

}  // namespace sonavue

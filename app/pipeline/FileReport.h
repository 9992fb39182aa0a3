#pragma once
// What an open found for one file, as values: the header fields, the audio's
// facts, the analysis (without its picture) and the verdict. The presenters
// make every text of it at output, in the reader's locale; the command-line
// tool's workers hand it over, and the results store keeps it, as JSON values.
#include <cstdint>
#include <optional>
#include <string>

#include "core/Analysis.h"
#include "core/DecodedAudio.h"
#include "core/Failure.h"
#include "core/FileInfo.h"
#include "core/Integrity.h"
#include "core/Formats.h"
#include "core/Verdict.h"
#include "pipeline/OpenRoute.h"

namespace sonavue {

struct FileReport {
  std::string file;
  bool analysed = false;  // the open reached the analysis
  bool ok = false;        // analysed, and nothing failed (the picture written too)
  std::optional<Failure> error;
  HeaderReader reader = HeaderReader::None;  // which header fields mean something
  Route route = Route::Wav;
  AudioFacts audio;
  FileInfo info;
  std::optional<Analysis> analysis;  // without its levels: the report needs none
  std::int16_t magdepth = 0;         // the graph's depth it was analysed with
  std::optional<Verdict> verdict;    // with --verdict
  std::optional<Integrity> integrity;  // with --verify
  // With --quick: the share of the file's audio decoded (the windows, and the
  // whole file after them where they could not decide). A verdict from the
  // windows alone comes without the analysis of the whole.
  std::optional<double> decodedShare;
  // No worker finished the file (it crashed or ran out of time): the report
  // says so, but a later run tries the file again.
  bool workerStopped = false;
};

// The length of the audio in seconds (0 when nothing was decoded).
inline double durationSeconds(const FileReport& r) {
  return r.audio.samplerate > 0 ? static_cast<double>(r.audio.samplecount) / r.audio.samplerate : 0;
}

// The report of one open; `magdepth` as the analysis used it.
FileReport makeReport(const OpenResult& result, std::int16_t magdepth);

}  // namespace sonavue

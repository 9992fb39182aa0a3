#pragma once
// The open route: a file name in, values out. The table of formats picks the
// header reader and the loader; the header reader gives a FileInfo, the WAV
// loader or a plug-in through the bridge the DecodedAudio, the analysis an
// Analysis, and the verdict is judged when asked. Each step's failure comes
// back as a value, once; the front ends show it.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "analysis/Analyse.h"
#include "core/Analysis.h"
#include "core/DecodedAudio.h"
#include "core/Failure.h"
#include "core/FileInfo.h"
#include "core/Formats.h"
#include "core/ProgramLayout.h"
#include "core/Verdict.h"

namespace sonavue {

class Progress;

struct OpenOptions {
  AnalysisSettings analysis;
  // Judge a lossy past after the analysis (only when asked: the designed output stays as it is).
  bool verdict = false;
  // Where the input plug-ins and the bridge are.
  ProgramLayout program;
  // Given, the picture's columns [from, to) as the decode passes them, in the
  // grid of the layout the track's expected length gives (a window paints
  // them at once); the final picture comes with the analysis as always.
  std::function<void(const LevelGrid& levels, std::int32_t from, std::int32_t to)> earlyColumns;
};

struct OpenResult {
  enum class Outcome { Analysed, Failed, Cancelled };
  Outcome outcome = Outcome::Failed;
  std::string path;
  const AudioFormat* format = nullptr;      // its row in the table of formats
  HeaderReader reader = HeaderReader::None;  // which header fields mean something
  Route route = Route::Wav;
  FileInfo info;
  DecodedAudio audio;  // with the header's channels, width and length where nothing was decoded
  std::optional<Analysis> analysis;
  std::optional<Verdict> verdict;
  MaybeFailure failure;
};

// Opens `path` as it is (the front ends have chosen it and applied their
// argument rules), reporting its progress.
OpenResult openFile(const std::string& path, const OpenOptions& options, Progress& progress);

// The verdict on audio already decoded.
Verdict judgeOpened(const OpenResult& result);

// The lower-cased text after the last "."; a path without one gives the whole path.
std::string fileExtension(const std::string& path);
// Every part of the path but the last, each followed by the separator.
std::string folderOf(const std::string& path);

}  // namespace sonavue

#pragma once
// "Open File": choose a file (the dialog, or the path from the command line),
// clear the last result, remember the folder, and route the file by its
// extension to its loader and then to the analysis.
#include <optional>
#include <string>

#include "analysis/AnalysisDriver.h"
#include "core/Verdict.h"

namespace sonavue {

class Host;
struct AppState;

struct OpenOptions {
  // The window remembers the folder; the command-line tool writes no settings.
  bool rememberFolder = true;
  // Judge a lossy past after the analysis (only when asked: the designed output stays as it is).
  bool verdict = false;
};

struct OpenOutcome {
  enum class Kind { Cancelled, Failed, Analysed };
  Kind kind = Kind::Cancelled;
  std::string path;
  AnalysisResult analysis;
  std::optional<Verdict> verdict;
};

OpenOutcome openfile(AppState& state, Host& host, const OpenOptions& options = {});

// The verdict on the audio already in memory (the last file opened).
Verdict judgeLoaded(const AppState& state);

// The lower-cased text after the last "."; a path without one gives the whole path.
std::string fileExtension(const std::string& path);
// Every part of the path but the last, each followed by the separator.
std::string folderOf(const std::string& path);

}  // namespace sonavue

#pragma once
// "Open File": choose a file (the dialog, or the path from the command line),
// clear the last result, remember the folder, and route the file by its
// extension to its loader and then to the analysis.
#include <string>

#include "analysis/AnalysisDriver.h"

namespace sonavue {

class Host;
struct AppState;

struct OpenOptions {
  // The window remembers the folder; the command-line tool writes no settings.
  bool rememberFolder = true;
};

struct OpenOutcome {
  enum class Kind { Cancelled, Failed, Analysed };
  Kind kind = Kind::Cancelled;
  std::string path;
  AnalysisResult analysis;
};

OpenOutcome openfile(AppState& state, Host& host, const OpenOptions& options = {});

// The lower-cased text after the last "."; a path without one gives the whole path.
std::string fileExtension(const std::string& path);
// Every part of the path but the last, each followed by the separator.
std::string folderOf(const std::string& path);

}  // namespace sonavue

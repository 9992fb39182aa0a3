#pragma once
// The designed texts of an opened file, as the window shows them and the
// command-line tool prints them: the vitals lines, the labels around the
// picture and the graph, the cutoff's caption and the timing line. Numbers
// become text here, in the user's locale, and nowhere below.
#include <cstdint>
#include <string>
#include <vector>

#include "core/NumberText.h"
#include "pipeline/FileReport.h"

namespace sonavue {

struct ShownLabels {
  std::string fileName;      // Label16, above the picture
  std::string duration;      // Label8, the end of the time axis
  std::string topFrequency;  // Label6(0), the top of the frequency axis
  std::string graphHigh;     // Label4, the graph's left end
  std::string graphLow;      // Label5, the graph's right end
};

// What a window shows before any file: "0:00", "22KHz", "22KHz", "11KHz".
ShownLabels designedLabels();

struct ShownTexts {
  std::vector<std::string> vitals;
  ShownLabels labels;
  std::string cutoffCaption;  // e.g. "16.0KHz"
  std::string timing;         // "Execution Time: Load 12ms / Analysis 34ms / Total 46ms"
};

// The texts of an analysed file, in `locale`.
ShownTexts shownTexts(const FileReport& report, const NumericLocale& locale);

// The vitals lines, in the order the box shows them.
std::vector<std::string> vitalsLines(const AudioFacts& audio, const FileInfo& info, Route route,
                                     const NumericLocale& locale);

}  // namespace sonavue

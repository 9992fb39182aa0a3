#pragma once
// The last stage of every open: the vitals lines, the axis labels, the
// spectrogram, the magnitude graph read back from the picture, the cutoff
// marker and the timing line.
#include <cstdint>
#include <string>
#include <vector>

#include "analysis/CutoffDetection.h"
#include "analysis/Spectrogram.h"

namespace sonavue {

class Host;
struct AppState;

struct AnalysisResult {
  bool completed = false;  // false when the window was closing
  SpectrogramLayout layout;
  std::vector<double> rowlevel;
  Cutoff cutoff;
  std::uint32_t loadMs = 0;
  std::uint32_t analysisMs = 0;
};

AnalysisResult analyze(const std::string& path, AppState& state, Host& host);

// The vitals lines of the loaded file, in the order the box shows them.
std::vector<std::string> vitalsLines(const AppState& state, const NumericLocale& locale);

// The Xing quality indicator as a LAME preset line; empty when there is none.
std::string qualityLine(std::int32_t xingquality);

}  // namespace sonavue

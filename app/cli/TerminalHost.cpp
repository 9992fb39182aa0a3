/*
 * Keeps in its public fields what a window would show of one file, so that the tool can print it,
 * and draws a one-line progress bar on standard error when drawing is enabled. lastDrawn_ records
 * the percent last drawn, or -1 when nothing is on the line.
 */
#include "cli/TerminalHost.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace sonavue {

void TerminalHost::showerror(const std::string& title, const std::string& message, std::int32_t icon) {
  // Only the first message of a file is kept; later ones are dropped until cleardisplay resets
  // `error`.
  if (!error) error = Failure{title, message, icon};
}

void TerminalHost::frameoff() {
  status.clear();
  if (drawProgress_ && lastDrawn_ >= 0) std::fputs("\r\033[K", stderr);
  // Resetting to -1 makes the next setprogress draw even if its percent equals the last one drawn.
  lastDrawn_ = -1;
}

void TerminalHost::setprogress(int percent) {
  if (!drawProgress_ || percent == lastDrawn_) return;
  lastDrawn_ = percent;
  constexpr int kWidth = 30;
  // E.g. 45% fills 45*30/100 = 13 cells; the literal holds exactly 30 '=' characters, so %.*s
  // never reads past it.
  const int filled = std::clamp(percent, 0, 100) * kWidth / 100;
  std::fprintf(stderr, "\r%-24.24s [%.*s%*s] %3d%%", status.c_str(), filled, "==============================",
               kWidth - filled, "", percent);
  std::fflush(stderr);
}

void TerminalHost::cleardisplay() {
  error.reset();
  vitals.clear();
  labels = ShownLabels{"", "0:00", "22KHz", "22KHz", "11KHz"};
  cutoffcaption.clear();
  timing.clear();
}

void TerminalHost::setlabel(Label label, const std::string& text) {
  switch (label) {
    case Label::FileName: labels.fileName = text; break;
    case Label::Duration: labels.duration = text; break;
    case Label::TopFrequency: labels.topFrequency = text; break;
    case Label::GraphHigh: labels.graphHigh = text; break;
    case Label::GraphLow: labels.graphLow = text; break;
  }
}

}  // namespace sonavue

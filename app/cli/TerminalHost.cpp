#include "cli/TerminalHost.h"

#include <algorithm>
#include <cstdio>

namespace sonavue {

void TerminalHost::showerror(const std::string& title, const std::string& message, std::int32_t) {
  if (!error) error = ShownMessage{title, message};
}

void TerminalHost::frameoff() {
  status.clear();
  if (drawProgress_ && lastDrawn_ >= 0) std::fputs("\r\033[K", stderr);
  lastDrawn_ = -1;
}

void TerminalHost::setprogress(int percent) {
  if (!drawProgress_ || percent == lastDrawn_) return;
  lastDrawn_ = percent;
  constexpr int kWidth = 30;
  const int filled = std::clamp(percent, 0, 100) * kWidth / 100;
  std::fprintf(stderr, "\r%-24.24s [%.*s%*s] %3d%%", status.c_str(), filled, "==============================",
               kWidth - filled, "", percent);
  std::fflush(stderr);
}

void TerminalHost::cleardisplay() {
  error.reset();
  vitals.clear();
  label4 = "22KHz";
  label5 = "11KHz";
  label6 = "22KHz";
  label8 = "0:00";
  label16.clear();
  cutoffcaption.clear();
  timing.clear();
}

void TerminalHost::setlabel(LabelId label, const std::string& text) {
  switch (label) {
    case LabelId::Label4: label4 = text; break;
    case LabelId::Label5: label5 = text; break;
    case LabelId::Label6: label6 = text; break;
    case LabelId::Label8: label8 = text; break;
    case LabelId::Label16: label16 = text; break;
  }
}

}  // namespace sonavue

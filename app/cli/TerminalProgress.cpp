/*
 * Draws the same 30-cell bar as TerminalHost, redrawing only when the percent changes; erase
 * clears the line only if a bar was drawn, and the destructor calls it.
 */
#include "cli/TerminalProgress.h"

#include <algorithm>
#include <cstdio>

namespace sonavue {

void TerminalProgress::value(int percent) {
  if (!draw_ || percent == lastDrawn_) return;
  lastDrawn_ = percent;
  constexpr int kWidth = 30;
  const int filled = std::clamp(percent, 0, 100) * kWidth / 100;
  std::fprintf(stderr, "\r%-24.24s [%.*s%*s] %3d%%", status_.c_str(), filled, "==============================",
               kWidth - filled, "", percent);
  std::fflush(stderr);
}

void TerminalProgress::erase() {
  if (draw_ && lastDrawn_ >= 0) {
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
  }
  lastDrawn_ = -1;
}

}  // namespace sonavue

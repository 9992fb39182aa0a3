/*
 * Formats durations as clock text and expands "#" line markers in messages.
 */
#include "core/modMisc.h"

#include <cstdio>

namespace sonavue {

std::string fmttime(std::int32_t seconds) {
  const std::int32_t s = seconds % 60;
  const std::int32_t m = (seconds / 60) % 60;
  // Hours above 23 wrap, so whole days are dropped.
  const std::int32_t h = (seconds / 3600) % 24;
  char buf[32];
  if (h == 0) {
    // Minutes are zero-padded only when no hour is shown.
    std::snprintf(buf, sizeof buf, "%02d:%02d", m, s);
  } else {
    std::snprintf(buf, sizeof buf, "%d:%02d:%02d", h, m, s);
  }
  return buf;
}

std::string expandLineBreaks(std::string_view message, std::string_view lineBreak) {
  std::string out;
  // The output is at least as long as the input, since every character is either kept or replaced.
  out.reserve(message.size());
  for (const char c : message) {
    if (c == '#') {
      out.append(lineBreak);
    } else {
      out.push_back(c);
    }
  }
  return out;
}

}  // namespace sonavue

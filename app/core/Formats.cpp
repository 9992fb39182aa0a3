/*
 * Looks formats up in kAudioFormats and builds the open dialog's filter from that table, with
 * extensions in table order.
 */
#include "core/Formats.h"

namespace sonavue {

const AudioFormat* formatOf(std::string_view extension) {
  for (const AudioFormat& format : kAudioFormats) {
    // The comparison is exact, so an upper-case extension finds no row and gives null.
    if (format.extension == extension) return &format;
  }
  return nullptr;
}

std::string openDialogFilter() {
  std::string patterns;
  for (const AudioFormat& format : kAudioFormats) {
    if (!patterns.empty()) patterns += ';';
    patterns += "*." + std::string(format.extension);
  }
  return "Supported Types|" + patterns + "|All Files|*.*";
}

}  // namespace sonavue

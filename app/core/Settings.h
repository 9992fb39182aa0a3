#pragma once
// The program's settings, with the design's names: missing values read as 0
// or empty, so the program starts with no settings file at all.
#include <cstdint>
#include <string>
#include <vector>

namespace sonavue {

struct Settings {
  std::int16_t magdepth = 0;      // 1: the graph spans the whole picture, not its upper half
  std::int16_t threading = 0;     // 1: the spectrogram's quarters on threads of their own
  std::int16_t cutoffmarker = 0;  // 1: the cutoff's line and caption show
  std::string lastpath;           // the folder of the last file opened, with its separator
  // Added to the design.
  std::int16_t showverdict = 0;   // 1: each file opened is judged for a lossy past
  std::int16_t logfrequency = 0;  // 1: the viewer's frequency scale is logarithmic
  std::vector<std::string> recent;  // the files opened last, newest first (at most ten)
  std::string collectionfolder;   // the folder the collection window scanned last
  std::string collectionview;     // its table's columns and sorting, as the toolkit saves them (base64)
  std::vector<std::string> recentFolders;  // the folders the collection scanned last, newest first (at most five)

  bool operator==(const Settings&) const = default;
};

}  // namespace sonavue

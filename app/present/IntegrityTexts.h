#pragma once
// A full check's findings in words, as the text report, the CSV, the JSON and
// the collection give them.
#include <string>

#include "core/Integrity.h"

namespace sonavue {

// "ok", "ok, its MD5 checksum matches", or "damaged: " and each finding,
// e.g. "damaged: the audio ends at 0:02, the header says 1:30".
std::string integrityText(const Integrity& integrity);
// The short class the collection shows and filters by: "ok" or "damaged".
const char* integrityClass(const Integrity& integrity);
// Names for machines: "shorter", "checksum_differs", ...; "matches", "none", ...
const char* findingKindName(IntegrityFinding::Kind kind);
const char* checksumName(Integrity::Checksum checksum);

}  // namespace sonavue

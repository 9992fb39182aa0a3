#pragma once
// The verdict in words: its headline, its likely source and each reason, as
// the window, the text report, the CSV and the JSON give them. Numbers are
// written with a decimal point, as they always were in these texts.
#include <string>
#include <vector>

#include "core/Verdict.h"

namespace sonavue {

// e.g. "lossy (Opus 96 kbps (the file itself)), confidence 100%".
std::string verdictHeadline(const Verdict& verdict);
// e.g. "an MP3 around 128 kbps, or AAC/Vorbis at a similar rate"; empty when there is none.
std::string sourceText(const VerdictSource& source);
std::string reasonText(const VerdictReason& reason);
std::vector<std::string> reasonTexts(const Verdict& verdict);

}  // namespace sonavue

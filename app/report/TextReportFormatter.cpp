#include "report/ReportFormatter.h"

#include <cmath>
#include <string>
#include "core/modMisc.h"
#include "present/FormatTexts.h"
#include "present/IntegrityTexts.h"
#include "present/ShownTexts.h"
#include "present/VerdictTexts.h"

namespace sonavue {
namespace {

// "19% of the audio, in windows"; over 100% when the windows could not decide and the whole followed.
std::string decodedShareText(double share) {
  // Rounded to a whole percent: a share of 0.19 gives "19% of the audio, in windows", 1.4 gives
  // "140% of the audio: windows, then the whole file"; exactly 1 still reads as windows.
  const long percent = std::lround(share * 100);
  return std::to_string(percent) +
         (share <= 1 ? "% of the audio, in windows" : "% of the audio: windows, then the whole file");
}

}  // namespace

void TextReportFormatter::write(std::ostream& out, const FileReport& r) {
  out << "== " << r.file << "\n";
  if (r.error) out << r.error->title << ": " << expandLineBreaks(r.error->message, "\n  ") << "\n";
  if (r.integrity) out << "Integrity: " << integrityText(*r.integrity) << "\n";
  // The early return also skips the decoded share and the verdict, even when the report holds
  // them.
  if (!r.analysed) {
    if (const std::string line = metadataLine(r.info, r.audio); !line.empty()) out << line << "\n";
    return;
  }
  // Every text made now, in the reader's locale.
  const ShownTexts texts = shownTexts(r, NumericLocale::current());
  for (const std::string& line : texts.vitals) out << line << "\n";
  out << "File: " << texts.labels.fileName << "  Duration: " << texts.labels.duration << "\n";
  if (r.analysis) {
    out << "Spectrogram: 0KHz to " << texts.labels.topFrequency << "  Graph: " << texts.labels.graphHigh << " to "
        << texts.labels.graphLow << "\n"
        << "Cutoff: " << texts.cutoffCaption << " (row " << r.analysis->cutoff.row << ", " << r.analysis->cutoff.hz
        << " Hz)\n"
        << texts.timing << "\n";
  }
  if (r.decodedShare) out << "Decoded: " << decodedShareText(*r.decodedShare) << "\n";
  if (r.verdict) {
    const Verdict& v = *r.verdict;
    out << "Verdict: " << verdictHeadline(v) << "\n";
    for (const std::string& reason : reasonTexts(v)) out << "  " << reason << "\n";
  }
}

}  // namespace sonavue

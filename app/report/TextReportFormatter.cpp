#include "report/ReportFormatter.h"

#include <string>
#include "core/modMisc.h"
#include "present/VerdictTexts.h"

namespace sonavue {
namespace {

// What the header readers found, for a file that was not analysed.
void writeMetadata(std::ostream& out, const FileReport& r) {
  const FileInfo& i = r.info;
  switch (r.reader) {
    case HeaderReader::Mp3:
      out << "Metadata: " << i.channelmode << ", compressor \"" << i.compressor << "\", quality " << i.xingquality
          << ", lowpass " << i.lowpass << ", original rate \"" << i.origrate << "\", tag bytes " << i.tagbytes << "\n";
      break;
    case HeaderReader::Flac:
      out << "Metadata: " << r.channels << " channels, " << r.bitspersample << " bits, vendor \"" << i.vendor << "\"\n";
      break;
    case HeaderReader::Ape:
      out << "Metadata: version " << i.apeversion << ", level \"" << i.apelevel << "\", " << r.channels
          << " channels, " << r.bitspersample << " bits\n";
      break;
    case HeaderReader::Container:
      out << "Metadata: codec \"" << i.codec << "\", encoder \"" << i.encoder << "\", " << r.channels << " channels\n";
      break;
    case HeaderReader::None:
      break;
  }
}

}  // namespace

void TextReportFormatter::write(std::ostream& out, const FileReport& r) {
  out << "== " << r.file << "\n";
  if (r.error) out << r.error->title << ": " << expandLineBreaks(r.error->message, "\n  ") << "\n";
  if (!r.analysed) {
    writeMetadata(out, r);
    return;
  }
  for (const std::string& line : r.vitals) out << line << "\n";
  out << "File: " << r.labels.fileName << "  Duration: " << r.labels.duration << "\n"
      << "Spectrogram: 0KHz to " << r.labels.topFrequency << "  Graph: " << r.labels.graphHigh << " to "
      << r.labels.graphLow << "\n"
      << "Cutoff: " << r.cutoffCaption << " (row " << r.analysis.cutoff.row << ", " << r.analysis.cutoff.hz
      << " Hz)\n"
      << r.timing << "\n";
  if (r.verdict) {
    const Verdict& v = *r.verdict;
    out << "Verdict: " << verdictHeadline(v) << "\n";
    for (const std::string& reason : reasonTexts(v)) out << "  " << reason << "\n";
  }
}

}  // namespace sonavue

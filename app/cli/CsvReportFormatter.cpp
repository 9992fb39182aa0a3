/*
 * Writes reports as CSV: begin puts out the header once, and write adds one row of fourteen
 * columns per FileReport, text fields quoted where they need it and numbers at fixed precision.
 */
#include <cstdio>
#include <string>

#include "cli/ReportFormatter.h"

namespace sonavue {
namespace {

// A field as RFC 4180 wants it: quoted when it holds a comma, a quote or a line break.
std::string field(const std::string& text) {
  // For example, say "hi" becomes "say ""hi""": each quote is doubled and the whole is wrapped in
  // quotes.
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

std::string number(double value, const char* format) {
  char buf[48];
  std::snprintf(buf, sizeof buf, format, value);
  return buf;
}

}  // namespace

void CsvReportFormatter::begin(std::ostream& out) {
  out << "file,ok,error,verdict,confidence,cutoff_hz,source,drop_db,width_hz,samplerate,channels,bits,"
         "duration_s,encoder\n";
}

void CsvReportFormatter::write(std::ostream& out, const FileReport& r) {
  // The encoder column takes the codec, else the vendor, else, only for MP3 headers, the
  // compressor.
  const std::string encoder = !r.info.codec.empty()   ? r.info.codec
                              : !r.info.vendor.empty() ? r.info.vendor
                                                       : (r.reader == HeaderReader::Mp3 ? r.info.compressor : "");
  out << field(r.file) << ',' << (r.ok ? "yes" : "no") << ','
      << field(r.error ? r.error->title + ": " + r.error->message : "") << ',';
  if (r.verdict) {
    out << verdictName(r.verdict->kind) << ',' << number(r.verdict->confidence, "%.2f") << ','
        << number(r.verdict->cutoffHz, "%.0f") << ',' << field(r.verdict->source) << ','
        << number(r.verdict->dropDb, "%.1f") << ',' << number(r.verdict->widthHz, "%.0f") << ',';
  } else {
    // Six empty fields, one per verdict column, so the later columns keep their places.
    out << ",,,,,,";
  }
  // A zero rate gives 0 instead of a division by zero; 441000 samples at 44100 Hz print as 10.00.
  const double seconds = r.samplerate > 0 ? static_cast<double>(r.samplecount) / r.samplerate : 0;
  out << r.samplerate << ',' << r.channels << ',' << r.bitspersample << ',' << number(seconds, "%.2f") << ','
      << field(encoder) << '\n';
}

}  // namespace sonavue

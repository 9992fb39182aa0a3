#include <charconv>
#include <string>
#include <system_error>

#include "present/FormatTexts.h"
#include "present/IntegrityTexts.h"
#include "present/VerdictTexts.h"
#include "report/ReportFormatter.h"

namespace sonavue {
namespace {

// A field as RFC 4180 wants it: quoted when it holds a comma, a quote or a line break.
std::string field(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

// A number for machines: a decimal point whatever the user's locale (which a
// comma would turn into two fields).
std::string number(double value, int decimals) {
  char buf[64];
  const auto [end, error] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
  return error == std::errc() ? std::string(buf, end) : std::string();
}

}  // namespace

void CsvReportFormatter::begin(std::ostream& out) {
  out << "file,ok,error,verdict,confidence,cutoff_hz,source,drop_db,width_hz,samplerate,channels,bits,"
         "duration_s,encoder"
      << (withIntegrity_ ? ",integrity\n" : "\n");
}

void CsvReportFormatter::write(std::ostream& out, const FileReport& r) {
  const std::string encoder = encoderName(r.info);
  out << field(r.file) << ',' << (r.ok ? "yes" : "no") << ','
      << field(r.error ? r.error->title + ": " + r.error->message : "") << ',';
  if (r.verdict) {
    out << verdictName(r.verdict->kind) << ',' << number(r.verdict->confidence, 2) << ','
        << number(r.verdict->cutoffHz, 0) << ',' << field(sourceText(r.verdict->source)) << ','
        << number(r.verdict->dropDb, 1) << ',' << number(r.verdict->widthHz, 0) << ',';
  } else {
    out << ",,,,,,";
  }
  out << r.audio.samplerate << ',' << r.audio.channels << ',' << r.audio.bitspersample << ','
      << number(durationSeconds(r), 2) << ',' << field(encoder);
  if (withIntegrity_) out << ',' << field(r.integrity ? integrityText(*r.integrity) : "");
  out << '\n';
}

}  // namespace sonavue

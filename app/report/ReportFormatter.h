#pragma once
// How the tool prints its reports: one formatter per output format, each
// file's report in input order.
#include <memory>
#include <ostream>
#include <string_view>

#include "pipeline/FileReport.h"

namespace sonavue {

class ReportFormatter {
 public:
  virtual ~ReportFormatter() = default;
  virtual void begin(std::ostream&) {}
  virtual void write(std::ostream& out, const FileReport& report) = 0;
  virtual void end(std::ostream&) {}
};

// The human-readable report: the vitals lines, labels, cutoff and times.
class TextReportFormatter final : public ReportFormatter {
 public:
  void write(std::ostream& out, const FileReport& report) override;
};

// One JSON object per line.
class JsonReportFormatter final : public ReportFormatter {
 public:
  void write(std::ostream& out, const FileReport& report) override;
};

// A header row, then one row per file.
class CsvReportFormatter final : public ReportFormatter {
 public:
  // `withIntegrity`: a last column for the full check's findings (--verify).
  explicit CsvReportFormatter(bool withIntegrity = false) : withIntegrity_(withIntegrity) {}
  void begin(std::ostream& out) override;
  void write(std::ostream& out, const FileReport& report) override;

 private:
  bool withIntegrity_;
};

}  // namespace sonavue

#include "ui/ReportCopy.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>
#include <sstream>

#include "present/VerdictTexts.h"
#include "report/ReportFormatter.h"

namespace sonavue {

QString reportText(const FileReport& report) {
  std::ostringstream text;
  TextReportFormatter().write(text, report);
  return QString::fromStdString(text.str());
}

QString verdictText(const Verdict& verdict) {
  QStringList lines{QString::fromStdString(verdictHeadline(verdict))};
  for (const std::string& reason : reasonTexts(verdict)) lines << "  " + QString::fromStdString(reason);
  return lines.join('\n') + '\n';
}

QString reportsCsv(const std::vector<const FileReport*>& reports) {
  const bool checked = std::any_of(reports.begin(), reports.end(), [](const FileReport* r) { return r->integrity; });
  CsvReportFormatter formatter(checked);
  std::ostringstream csv;
  formatter.begin(csv);
  for (const FileReport* report : reports) formatter.write(csv, *report);
  return QString::fromStdString(csv.str());
}

void openContainingFolder(const QString& file) {
  QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(file).absolutePath()));
}

}  // namespace sonavue

/*
 * Turns reports and verdicts into clipboard text through the shared text and CSV formatters, and
 * opens a file's folder through the desktop's URL handler.
 */
#include "ui/ReportCopy.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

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
  // A headline with two reasons gives three lines, the reasons indented two spaces, and the last
  // line ends with a newline.
  return lines.join('\n') + '\n';
}

std::string reportsCsv(const std::vector<const FileReport*>& reports, bool withIntegrity) {
  CsvReportFormatter formatter(withIntegrity);
  std::ostringstream csv;
  formatter.begin(csv);
  // begin writes the header once, then one row follows per report, in the given order.
  for (const FileReport* report : reports) formatter.write(csv, *report);
  return csv.str();
}

void openContainingFolder(const QString& file) {
  QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(file).absolutePath()));
}

}  // namespace sonavue

#pragma once
// What the windows put on the clipboard and where they point the file
// manager: a file's report as the text report prints it, its verdict, rows as
// the CSV export writes them.
#include <QString>
#include <QStringList>

#include <string>
#include <vector>

#include "pipeline/FileReport.h"

namespace sonavue {

// The text report, as `sonavue-cli` prints it, in the reader's locale.
QString reportText(const FileReport& report);
// The verdict's headline and its reasons, one a line.
QString verdictText(const Verdict& verdict);
// The reports as the CSV export writes them, with its header (and the
// integrity column when `withIntegrity`).
// Bytes, not text: a name that is not UTF-8 is written as it is.
std::string reportsCsv(const std::vector<const FileReport*>& reports, bool withIntegrity);
// Opens the folder that holds `file` in the desktop's file manager (no shell).
void openContainingFolder(const QString& file);

}  // namespace sonavue

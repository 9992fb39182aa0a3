#pragma once
// The files of one run: analysed one after another in this process, or, for a
// batch with -j N, by N worker processes of this program at once (each decodes
// one file at a time in its own bridge, so memory stays bounded), their
// reports handed on in the order of the files.
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "cli/CliOptions.h"
#include "cli/EventLines.h"
#include "pipeline/FileReport.h"
#include "export/PictureFile.h"

namespace sonavue {

using ReportSink = std::function<void(const FileReport&)>;
// What the user should know beside the reports.
using NoticeSink = std::function<void(NoticeKind, const std::string&)>;

// `jobs` already resolved (1 or more); `showProgress`: a progress line (or bar) on standard error.
void runBatch(const std::vector<std::string>& files, const CliOptions& options, int jobs, bool showProgress,
              const ReportSink& deliver);

// A batch's worker: analyses each file named on `in`, a report on `out` for each.
void serveFiles(const CliOptions& options, std::istream& in, std::ostream& out);

// Where a file's picture goes: PATH itself for one file, PATH/<name>.bmp (or .png) for several.
std::filesystem::path picturePathFor(const std::filesystem::path& target, const std::string& file, bool several,
                                     PictureFormat format);

}  // namespace sonavue

#pragma once
// A batch with a results store (--db): the reports of files that have not
// changed since they were judged come from the store, the others are judged
// (with -j N in worker processes) and kept. The reports go out in the order
// of the files, the same reports as without the store.
#include <iosfwd>
#include <string>
#include <vector>

#include "cli/BatchRunner.h"

namespace sonavue {

// What a stored report depends on besides the file itself: the program, its
// verdict rules and the options that change the report.
std::string judgedWith(const CliOptions& options);

// `notices` gets what the user should know about the store (one set aside, one not used).
void runStoredBatch(const std::vector<std::string>& files, const CliOptions& options, int jobs, bool showProgress,
                    const ReportSink& deliver, const NoticeSink& notify);

}  // namespace sonavue

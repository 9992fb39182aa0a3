/*
 * Copies one open's result into a report; ok needs both a finished analysis and no failure.
 */
#include "pipeline/FileReport.h"

namespace sonavue {

FileReport makeReport(const OpenResult& result, std::int16_t magdepth) {
  FileReport r;
  r.file = result.path;
  r.analysed = result.outcome == OpenResult::Outcome::Analysed;
  r.ok = r.analysed && !result.failure;
  r.error = result.failure;
  r.reader = result.reader;
  r.route = result.route;
  r.audio = factsOf(result.audio);
  r.info = result.info;
  if (r.analysed && result.analysis) {
    r.analysis = *result.analysis;
    // The level grid is emptied so the report carries no picture data.
    r.analysis->levels = LevelGrid();
  }
  r.magdepth = magdepth;
  r.verdict = result.verdict;
  return r;
}

}  // namespace sonavue

/*
 * Builds the report of one open as its own value: the shown texts and a copy of the analysis only
 * when the open reached the analysis, and the audio facts, header fields and verdict whatever the
 * outcome.
 */
#include "report/FileReport.h"

namespace sonavue {

FileReport makeReport(const std::string& file, const OpenResult& result, std::int16_t magdepth) {
  FileReport r;
  r.file = file;
  r.analysed = result.outcome == OpenResult::Outcome::Analysed;
  r.ok = r.analysed && !result.failure;
  r.error = result.failure;
  if (r.analysed) {
    const ShownTexts texts = shownTexts(result, magdepth, NumericLocale::current());
    r.vitals = texts.vitals;
    r.labels = texts.labels;
    r.cutoffCaption = texts.cutoffCaption;
    r.timing = texts.timing;
    // The copy drops its level grid: a report carries the analysis without the levels, which it
    // never needs.
    r.analysis = *result.analysis;
    r.analysis.levels = LevelGrid();
  }
  r.samplecount = result.audio.samplecount;
  r.samplerate = result.audio.samplerate;
  r.channels = result.audio.channels;
  r.bitspersample = result.audio.bitspersample;
  r.filelength = result.audio.filelength;
  r.info = result.info;
  r.reader = result.reader;
  r.verdict = result.verdict;
  return r;
}

}  // namespace sonavue

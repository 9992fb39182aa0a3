/*
 * Copies what one open produced, from the outcome, the host's captured texts and the decoded
 * state, into a FileReport that holds its own values.
 */
#include "cli/FileReport.h"

#include "core/AppState.h"
#include "pipeline/OpenPipeline.h"

namespace sonavue {

FileReport makeReport(const std::string& file, const OpenOutcome& outcome, const TerminalHost& host,
                      const AppState& state) {
  FileReport r;
  r.file = file;
  r.analysed = outcome.kind == OpenOutcome::Kind::Analysed;
  // A file counts as ok only when the open reached the analysis and the host recorded no failure.
  r.ok = r.analysed && !host.error;
  r.error = host.error;
  r.vitals = host.vitals;
  r.labels = host.labels;
  r.cutoffCaption = host.cutoffcaption;
  r.timing = host.timing;
  r.analysis = outcome.analysis;
  r.samplecount = state.audio.samplecount;
  r.samplerate = state.audio.samplerate;
  r.channels = state.audio.channels;
  r.bitspersample = state.audio.bitspersample;
  r.filelength = state.audio.filelength;
  r.info = state.info;
  // The reader comes from the file's extension; an extension with no known format gives None.
  const AudioFormat* format = formatOf(state.fileext);
  r.reader = format ? format->reader : HeaderReader::None;
  r.verdict = outcome.verdict;
  return r;
}

}  // namespace sonavue

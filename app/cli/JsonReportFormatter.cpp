/*
 * Writes one report as a single line of JSON with a schema number, so that a reader of many lines
 * gets one object per file. The labels appear under their version 2 names and again under the
 * widget names of version 1, each pair holding the same text.
 */
#include <nlohmann/json.hpp>

#include "cli/ReportFormatter.h"

namespace sonavue {
namespace {

// Version 2 named the labels by what they show; the widget names of version 1
// ("Label4" ...) stay beside them for one release.
constexpr int kSchema = 2;

}  // namespace

void JsonReportFormatter::write(std::ostream& out, const FileReport& r) {
  nlohmann::json j;
  j["schema"] = kSchema;
  j["file"] = r.file;
  j["ok"] = r.ok;
  // An explicit null keeps the "error" key present when nothing failed.
  j["error"] = r.error ? nlohmann::json{{"title", r.error->title}, {"message", r.error->message}}
                       : nlohmann::json(nullptr);
  j["vitals"] = r.vitals;
  // Each version 1 name repeats a version 2 value: Label4 is graphHigh, Label5 graphLow, Label6
  // topFrequency, Label8 duration, Label16 fileName.
  j["labels"] = {{"fileName", r.labels.fileName},         {"duration", r.labels.duration},
                 {"topFrequency", r.labels.topFrequency}, {"graphHigh", r.labels.graphHigh},
                 {"graphLow", r.labels.graphLow},         {"Label4", r.labels.graphHigh},
                 {"Label5", r.labels.graphLow},           {"Label6", r.labels.topFrequency},
                 {"Label8", r.labels.duration},           {"Label16", r.labels.fileName}};
  // The cutoff row, row level, column layout and timings all come from the analysis result.
  const AnalysisResult& a = r.analysis;
  j["cutoffrow"] = a.cutoff.row;
  j["cutoffhz"] = a.cutoff.hz;
  j["cutoffcaption"] = r.cutoffCaption;
  j["rowlevel"] = a.rowlevel;
  j["samplecount"] = r.samplecount;
  j["samplerate"] = r.samplerate;
  j["channels"] = r.channels;
  j["bitspersample"] = r.bitspersample;
  j["ncols"] = a.layout.ncols;
  j["hop"] = a.layout.hop;
  j["load_ms"] = a.loadMs;
  const FileInfo& info = r.info;
  // The metadata block carries the schema number of its own too.
  j["metadata"] = {{"schema", kSchema},
                   {"filelength", r.filelength},
                   {"tagbytes", info.tagbytes},
                   {"channelmode", info.channelmode},
                   {"compressor", info.compressor},
                   {"xingquality", info.xingquality},
                   {"lowpass", info.lowpass},
                   {"origrate", info.origrate},
                   {"vendor", info.vendor},
                   {"apeversion", info.apeversion},
                   {"apelevel", info.apelevel},
                   {"codec", info.codec},
                   {"encoder", info.encoder}};
  j["analysis_ms"] = a.analysisMs;
  // Header texts are UTF-8; a file name that is not is shown with replacement characters.
  out << j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
}

}  // namespace sonavue

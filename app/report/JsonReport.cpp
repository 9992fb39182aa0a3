#include "report/JsonReport.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "pipeline/OpenRoute.h"

namespace sonavue {
namespace {

nlohmann::json verdictJson(const Verdict& v) {
  nlohmann::json segments = nlohmann::json::array();
  for (const SegmentVerdict& s : v.segments) {
    segments.push_back({{"start_s", s.startSeconds},
                        {"end_s", s.endSeconds},
                        {"voted", s.voted},
                        {"brickwall", s.brickWall},
                        {"cutoffhz", s.cutoffHz},
                        {"drop_db", s.dropDb},
                        {"width_hz", s.widthHz},
                        {"agrees", s.agrees},
                        {"weight", s.weight}});
  }
  return {{"class", verdictName(v.kind)}, {"confidence", v.confidence}, {"cutoffhz", v.cutoffHz},
          {"drop_db", v.dropDb},          {"width_hz", v.widthHz},      {"source", v.source},
          {"segments", segments},         {"reasons", v.reasons}};
}

Verdict verdictFrom(const nlohmann::json& j) {
  Verdict v;
  v.kind = verdictClassNamed(j.value("class", "")).value_or(VerdictClass::Inconclusive);
  v.confidence = j.value("confidence", 0.0);
  v.cutoffHz = j.value("cutoffhz", 0.0);
  v.dropDb = j.value("drop_db", 0.0);
  v.widthHz = j.value("width_hz", 0.0);
  v.source = j.value("source", "");
  for (const auto& s : j.value("segments", nlohmann::json::array())) {
    v.segments.push_back({s.value("start_s", 0.0), s.value("end_s", 0.0), s.value("voted", false),
                          s.value("brickwall", false), s.value("cutoffhz", 0.0), s.value("drop_db", 0.0),
                          s.value("width_hz", 0.0), s.value("agrees", false), s.value("weight", 0.0)});
  }
  v.reasons = j.value("reasons", std::vector<std::string>{});
  return v;
}

}  // namespace

nlohmann::json toJson(const FileReport& r) {
  nlohmann::json j;
  j["schema"] = kJsonSchema;
  j["file"] = r.file;
  j["ok"] = r.ok;
  j["analysed"] = r.analysed;
  j["error"] = r.error ? nlohmann::json{{"title", r.error->title}, {"message", r.error->message}}
                       : nlohmann::json(nullptr);
  j["vitals"] = r.vitals;
  // Schema 1's widget names ("Label4" ...) stay beside the role names for one release.
  j["labels"] = {{"fileName", r.labels.fileName},         {"duration", r.labels.duration},
                 {"topFrequency", r.labels.topFrequency}, {"graphHigh", r.labels.graphHigh},
                 {"graphLow", r.labels.graphLow},         {"Label4", r.labels.graphHigh},
                 {"Label5", r.labels.graphLow},           {"Label6", r.labels.topFrequency},
                 {"Label8", r.labels.duration},           {"Label16", r.labels.fileName}};
  const Analysis& a = r.analysis;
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
  j["analysis_ms"] = a.analysisMs;
  j["timing"] = r.timing;
  const FileInfo& info = r.info;
  j["metadata"] = {{"schema", kJsonSchema},         {"filelength", r.filelength},
                   {"tagbytes", info.tagbytes},     {"channelmode", info.channelmode},
                   {"compressor", info.compressor}, {"xingquality", info.xingquality},
                   {"lowpass", info.lowpass},       {"origrate", info.origrate},
                   {"vendor", info.vendor},         {"apeversion", info.apeversion},
                   {"apelevel", info.apelevel},     {"codec", info.codec},
                   {"encoder", info.encoder}};
  if (r.verdict) j["verdict"] = verdictJson(*r.verdict);
  return j;
}

std::optional<FileReport> fromJson(const nlohmann::json& j) {
  if (!j.is_object() || j.value("schema", 0) != kJsonSchema) return std::nullopt;
  FileReport r;
  r.file = j.value("file", "");
  r.ok = j.value("ok", false);
  r.analysed = j.value("analysed", false);
  if (j.contains("error") && j["error"].is_object()) {
    r.error = Failure{j["error"].value("title", ""), j["error"].value("message", "")};
  }
  r.vitals = j.value("vitals", std::vector<std::string>{});
  const auto labels = j.value("labels", nlohmann::json::object());
  r.labels = ShownLabels{labels.value("fileName", ""), labels.value("duration", ""), labels.value("topFrequency", ""),
                         labels.value("graphHigh", ""), labels.value("graphLow", "")};
  r.analysis.cutoff.row = j.value("cutoffrow", 0);
  r.analysis.cutoff.hz = j.value("cutoffhz", 0);
  r.cutoffCaption = j.value("cutoffcaption", "");
  r.analysis.rowlevel = j.value("rowlevel", std::vector<double>{});
  r.samplecount = j.value("samplecount", std::int64_t{0});
  r.samplerate = j.value("samplerate", 0);
  r.channels = j.value("channels", std::int16_t{0});
  r.bitspersample = j.value("bitspersample", 0);
  r.analysis.layout.ncols = j.value("ncols", 0);
  r.analysis.layout.hop = j.value("hop", 0);
  r.analysis.loadMs = j.value("load_ms", 0u);
  r.analysis.analysisMs = j.value("analysis_ms", 0u);
  r.timing = j.value("timing", "");
  const auto m = j.value("metadata", nlohmann::json::object());
  r.filelength = m.value("filelength", std::int64_t{0});
  r.info.tagbytes = m.value("tagbytes", std::int64_t{0});
  r.info.channelmode = m.value("channelmode", "");
  r.info.compressor = m.value("compressor", "");
  r.info.xingquality = m.value("xingquality", 0);
  r.info.lowpass = m.value("lowpass", 0);
  r.info.origrate = m.value("origrate", "");
  r.info.vendor = m.value("vendor", "");
  r.info.apeversion = m.value("apeversion", std::int16_t{0});
  r.info.apelevel = m.value("apelevel", "");
  r.info.codec = m.value("codec", "");
  r.info.encoder = m.value("encoder", "");
  const AudioFormat* format = formatOf(fileExtension(r.file));
  r.reader = format ? format->reader : HeaderReader::None;
  if (j.contains("verdict")) r.verdict = verdictFrom(j["verdict"]);
  return r;
}

std::string jsonLine(const nlohmann::json& value) {
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace sonavue

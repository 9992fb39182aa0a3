#include "report/JsonReport.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "pipeline/OpenRoute.h"
#include "present/VerdictTexts.h"

namespace sonavue {
namespace {

using ReasonKind = VerdictReason::Kind;
using SourceKind = VerdictSource::Kind;

// The names the values go by in JSON, which machines read: never translated.
constexpr std::pair<ReasonKind, const char*> kReasonNames[] = {
    {ReasonKind::Wall, "wall"},
    {ReasonKind::ResampledAfter, "resampled_after"},
    {ReasonKind::UpsampledEnd, "upsampled_end"},
    {ReasonKind::FullBand, "full_band"},
    {ReasonKind::FullBandCaveat, "full_band_caveat"},
    {ReasonKind::NoFrameGrid, "no_frame_grid"},
    {ReasonKind::TooShort, "too_short"},
    {ReasonKind::TooShortToAgree, "too_short_to_agree"},
    {ReasonKind::Tonal, "tonal"},
    {ReasonKind::TooLittle, "too_little"},
    {ReasonKind::DecoderFloor, "decoder_floor"},
    {ReasonKind::OwnCodec, "own_codec"},
    {ReasonKind::FarBelowCodec, "far_below_codec"},
    {ReasonKind::LameTagLowpass, "lame_tag_lowpass"},
    {ReasonKind::FrameGrid, "frame_grid"},
};
constexpr std::pair<SourceKind, const char*> kSourceNames[] = {
    {SourceKind::None, "none"},
    {SourceKind::FileItself, "file_itself"},
    {SourceKind::FrameGrid, "frame_grid"},
    {SourceKind::Lowpass, "lowpass"},
    {SourceKind::LameTranscode, "lame_transcode"},
};

template <typename Kind, std::size_t N>
const char* nameOf(const std::pair<Kind, const char*> (&names)[N], Kind kind) {
  for (const auto& [k, name] : names) {
    if (k == kind) return name;
  }
  return names[0].second;
}
template <typename Kind, std::size_t N>
std::optional<Kind> kindNamed(const std::pair<Kind, const char*> (&names)[N], const std::string& name) {
  for (const auto& [k, n] : names) {
    if (name == n) return k;
  }
  return std::nullopt;
}

// A reason as an object with the fields its kind uses (the others are zero or empty and left out).
nlohmann::json reasonJson(const VerdictReason& r) {
  nlohmann::json j{{"kind", nameOf(kReasonNames, r.kind)}};
  const auto put = [&](const char* key, auto value) {
    if (value != 0) j[key] = value;
  };
  put("count", r.count);
  put("of", r.of);
  put("hz", r.hz);
  put("hz2", r.hz2);
  put("drop_db", r.dropDb);
  put("width_hz", r.widthHz);
  put("level_db", r.levelDb);
  put("offset", r.offset);
  put("contrast", r.contrast);
  if (!r.codec.empty()) j["codec"] = r.codec;
  return j;
}

std::optional<VerdictReason> reasonFrom(const nlohmann::json& j) {
  if (!j.is_object()) return std::nullopt;
  const auto kind = kindNamed(kReasonNames, j.value("kind", ""));
  if (!kind) return std::nullopt;
  VerdictReason r;
  r.kind = *kind;
  r.count = j.value("count", 0);
  r.of = j.value("of", 0);
  r.hz = j.value("hz", 0.0);
  r.hz2 = j.value("hz2", 0.0);
  r.dropDb = j.value("drop_db", 0.0);
  r.widthHz = j.value("width_hz", 0.0);
  r.levelDb = j.value("level_db", 0.0);
  r.offset = j.value("offset", 0);
  r.contrast = j.value("contrast", 0.0);
  r.codec = j.value("codec", "");
  return r;
}

nlohmann::json sourceJson(const VerdictSource& s) {
  return {{"kind", nameOf(kSourceNames, s.kind)}, {"codec", s.codec},
          {"kbps", s.kbps},                       {"cutoffhz", s.cutoffHz},
          {"from_lossy", s.fromLossy}};
}

VerdictSource sourceFrom(const nlohmann::json& j) {
  VerdictSource s;
  if (!j.is_object()) return s;
  s.kind = kindNamed(kSourceNames, j.value("kind", "")).value_or(SourceKind::None);
  s.codec = j.value("codec", "");
  s.kbps = j.value("kbps", 0.0);
  s.cutoffHz = j.value("cutoffhz", 0.0);
  s.fromLossy = j.value("from_lossy", false);
  return s;
}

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
  nlohmann::json reasons = nlohmann::json::array();
  for (const VerdictReason& r : v.reasons) reasons.push_back(reasonJson(r));
  // "source" and "reasons" are the texts schema 2 gave; the values beside them are what a program should read.
  return {{"class", verdictName(v.kind)}, {"confidence", v.confidence},   {"cutoffhz", v.cutoffHz},
          {"drop_db", v.dropDb},          {"width_hz", v.widthHz},        {"source", sourceText(v.source)},
          {"source_value", sourceJson(v.source)}, {"segments", segments}, {"reasons", reasonTexts(v)},
          {"reason_values", reasons}};
}

Verdict verdictFrom(const nlohmann::json& j) {
  Verdict v;
  v.kind = verdictClassNamed(j.value("class", "")).value_or(VerdictClass::Inconclusive);
  v.confidence = j.value("confidence", 0.0);
  v.cutoffHz = j.value("cutoffhz", 0.0);
  v.dropDb = j.value("drop_db", 0.0);
  v.widthHz = j.value("width_hz", 0.0);
  v.source = sourceFrom(j.value("source_value", nlohmann::json::object()));
  for (const auto& s : j.value("segments", nlohmann::json::array())) {
    v.segments.push_back({s.value("start_s", 0.0), s.value("end_s", 0.0), s.value("voted", false),
                          s.value("brickwall", false), s.value("cutoffhz", 0.0), s.value("drop_db", 0.0),
                          s.value("width_hz", 0.0), s.value("agrees", false), s.value("weight", 0.0)});
  }
  for (const auto& r : j.value("reason_values", nlohmann::json::array())) {
    if (auto reason = reasonFrom(r)) v.reasons.push_back(std::move(*reason));
  }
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

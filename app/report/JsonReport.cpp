/*
 * Turns a FileReport into a JSON object and back, the form in which worker processes hand their
 * reports over. Each enum goes out as a fixed English name from a pair table or a name function
 * and comes back by matching that name; an unknown name falls back to a default. The verdict,
 * integrity and header metadata each have a writer and a reader that share key names. Texts made
 * for people travel beside the values they come from, and only the values are read back.
 * `fromJson` rejects any other schema, and `jsonLine` writes one object as a single line.
 */
#include "report/JsonReport.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "pipeline/OpenRoute.h"
#include "platform/ByteNames.h"
#include "present/FormatTexts.h"
#include "present/IntegrityTexts.h"
#include "present/ShownTexts.h"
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
    {ReasonKind::SpeechRate, "speech_rate"},
    {ReasonKind::DecoderDither, "decoder_dither"},
    {ReasonKind::ScatteredWalls, "scattered_walls"},
    {ReasonKind::ShallowLowWalls, "shallow_low_walls"},
    {ReasonKind::DecoderTrace, "decoder_trace"},
};
// The first entry doubles as the fallback: `nameOf` gives "none" for a source kind missing from
// the table.
constexpr std::pair<SourceKind, const char*> kSourceNames[] = {
    {SourceKind::None, "none"},
    {SourceKind::FileItself, "file_itself"},
    {SourceKind::FrameGrid, "frame_grid"},
    {SourceKind::Lowpass, "lowpass"},
    {SourceKind::LameTranscode, "lame_transcode"},
    {SourceKind::DecoderDither, "decoder_dither"},
    {SourceKind::DecoderTrace, "decoder_trace"},
};

// Walks the table in order: a kind missing from it gets the first entry's name, so a reason kind
// absent here would be written as "wall".
template <typename Kind, std::size_t N>
const char* nameOf(const std::pair<Kind, const char*> (&names)[N], Kind kind) {
  for (const auto& [k, name] : names) {
    if (k == kind) return name;
  }
  return names[0].second;
}
// Unlike `nameOf`, an unmatched name gives nullopt, and each caller picks its own default or drops
// the entry.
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
  // Zero fields are left out. `reasonFrom` reads a missing key back as zero, so the round trip
  // keeps them: a reason with count 3 and nothing else becomes {"kind": ..., "count": 3}.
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

// A non-object, or a kind name not in the table, gives nullopt, and `verdictFrom` drops that
// reason.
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

// Unlike a reason, a source writes every field, zero or empty ones too.
nlohmann::json sourceJson(const VerdictSource& s) {
  return {{"kind", nameOf(kSourceNames, s.kind)}, {"codec", s.codec},
          {"kbps", s.kbps},                       {"cutoffhz", s.cutoffHz},
          {"from_lossy", s.fromLossy}};
}

VerdictSource sourceFrom(const nlohmann::json& j) {
  VerdictSource s;
  if (!j.is_object()) return s;
  // A missing or unknown kind name reads back as None, not as a failure.
  s.kind = kindNamed(kSourceNames, j.value("kind", "")).value_or(SourceKind::None);
  s.codec = j.value("codec", "");
  s.kbps = j.value("kbps", 0.0);
  s.cutoffHz = j.value("cutoffhz", 0.0);
  s.fromLossy = j.value("from_lossy", false);
  return s;
}

// "text" is the finding list in words, for people; `integrityFrom` ignores it and rebuilds from
// "findings". "ok" is not read back either, since `ok()` is derived from the rest.
nlohmann::json integrityJson(const Integrity& integrity) {
  nlohmann::json findings = nlohmann::json::array();
  for (const IntegrityFinding& f : integrity.findings) {
    findings.push_back({{"kind", findingKindName(f.kind)},
                        {"count", f.count},
                        {"at_frame", f.atFrame},
                        {"decoded_frames", f.decodedFrames},
                        {"stated_frames", f.statedFrames}});
  }
  return {{"ok", integrity.ok()},
          {"checksum", checksumName(integrity.checksum)},
          {"samplerate", integrity.samplerate},
          {"findings", findings},
          {"text", integrityText(integrity)}};
}

Integrity integrityFrom(const nlohmann::json& j) {
  using Kind = IntegrityFinding::Kind;
  Integrity integrity;
  const std::string checksum = j.value("checksum", "");
  // Matches the stored name against each of the three checksum kinds. No match leaves the checksum
  // as the default record holds it.
  for (const auto kind : {Integrity::Checksum::None, Integrity::Checksum::Matches, Integrity::Checksum::Differs}) {
    if (checksum == checksumName(kind)) integrity.checksum = kind;
  }
  integrity.samplerate = j.value("samplerate", 0);
  for (const auto& f : j.value("findings", nlohmann::json::array())) {
    IntegrityFinding finding;
    const std::string name = f.value("kind", "");
    // Each kind's name is tried the same way; a name matching none leaves the finding's default
    // kind.
    for (const auto kind : {Kind::Unreadable, Kind::ChecksumDiffers, Kind::DecodeErrors, Kind::ShorterThanStated,
                            Kind::LongerThanStated, Kind::PartialLastFrame}) {
      if (name == findingKindName(kind)) finding.kind = kind;
    }
    finding.count = f.value("count", std::int64_t{0});
    // An absent frame position reads as -1, not 0, so a finding keeps "no position" apart from
    // frame zero.
    finding.atFrame = f.value("at_frame", std::int64_t{-1});
    finding.decodedFrames = f.value("decoded_frames", std::int64_t{0});
    finding.statedFrames = f.value("stated_frames", std::int64_t{0});
    integrity.findings.push_back(finding);
  }
  return integrity;
}

// "source" and "reasons" hold the texts for people, made now by `sourceText` and `reasonTexts`.
// `verdictFrom` reads only "source_value" and "reason_values".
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
  // An unknown or missing class name gives Inconclusive.
  v.kind = verdictClassNamed(j.value("class", "")).value_or(VerdictClass::Inconclusive);
  v.confidence = j.value("confidence", 0.0);
  v.cutoffHz = j.value("cutoffhz", 0.0);
  v.dropDb = j.value("drop_db", 0.0);
  v.widthHz = j.value("width_hz", 0.0);
  v.source = sourceFrom(j.value("source_value", nlohmann::json::object()));
  for (const auto& s : j.value("segments", nlohmann::json::array())) {
    // The braces fill SegmentVerdict's members in declaration order, so this order of keys must
    // follow that struct's.
    v.segments.push_back({s.value("start_s", 0.0), s.value("end_s", 0.0), s.value("voted", false),
                          s.value("brickwall", false), s.value("cutoffhz", 0.0), s.value("drop_db", 0.0),
                          s.value("width_hz", 0.0), s.value("agrees", false), s.value("weight", 0.0)});
  }
  // Reasons whose kind name is unknown are skipped, and the rest keep their order.
  for (const auto& r : j.value("reason_values", nlohmann::json::array())) {
    if (auto reason = reasonFrom(r)) v.reasons.push_back(std::move(*reason));
  }
  return v;
}

// Written by `fieldJson` and read by `readField`. An unknown kind is written as "unknown", and an
// unknown name keeps the field's current value.
constexpr std::pair<ContainerDetails::Coding, const char*> kCodingNames[] = {
    {ContainerDetails::Coding::Unknown, "unknown"},
    {ContainerDetails::Coding::Lossless, "lossless"},
    {ContainerDetails::Coding::Lossy, "lossy"},
};

// One overload for each field type that the records' `fields` visitors hand over; a coding kind
// goes out as its name.
nlohmann::json fieldJson(const std::string& value) { return value; }
nlohmann::json fieldJson(std::int64_t value) { return value; }
nlohmann::json fieldJson(ContainerDetails::Coding value) { return nameOf(kCodingNames, value); }

// `value` returns the given fallback when the key is absent, so a missing key leaves the field as
// the fresh record had it.
void readField(const nlohmann::json& m, const char* key, std::string& value) { value = m.value(key, value); }
// Restricted to integers so that each field reads back at its own integer type.
template <typename Number>
  requires std::is_integral_v<Number>
void readField(const nlohmann::json& m, const char* key, Number& value) {
  value = m.value(key, value);
}
void readField(const nlohmann::json& m, const char* key, ContainerDetails::Coding& value) {
  value = kindNamed(kCodingNames, m.value(key, "")).value_or(value);
}

// Every format's header fields under the keys schema 1 named, an empty
// record's values where the file is of another format; the values that
// schema 2 gave only as text; and the codec line, as schema 2 gave it.
nlohmann::json metadataJson(const FileReport& r) {
  const FileInfo& info = r.info;
  // The file length is the audio's, not a header field, and sits beside them under "metadata".
  nlohmann::json j = {{"schema", kJsonSchema}, {"filelength", r.audio.filelength}, {"tagbytes", info.tagbytes}};
  // Every record type is written, with an empty record's values where the file has no such record,
  // so the keys of all formats are always present.
  forEachRecordType([&]<typename Record>(const Record& empty) {
    const Record& record = info.get<Record>() ? *info.get<Record>() : empty;
    Record::fields(record, [&](const char* key, const auto& value) { j[key] = fieldJson(value); });
  });
  const ContainerDetails* codec = info.get<ContainerDetails>();
  // With no container record, the codec line comes from an empty one rather than being left out.
  j["codec"] = codecText(codec ? *codec : ContainerDetails{});
  return j;
}

// The header fields back, for the format the file's extension names.
FileInfo infoFrom(const nlohmann::json& m, HeaderReader reader) {
  FileInfo info;
  info.tagbytes = m.value("tagbytes", std::int64_t{0});
  forEachRecordType([&]<typename Record>(const Record&) {
    // Only the record type whose reader matches the one taken from the file's extension is filled;
    // keys of the other formats are ignored.
    if (Record::kReader != reader) return;
    Record::fields(info.of<Record>(), [&](const char* key, auto& value) { readField(m, key, value); });
  });
  return info;
}

}  // namespace

nlohmann::json toJson(const FileReport& r) {
  nlohmann::json j;
  j["schema"] = kJsonSchema;
  j["file"] = r.file;
  // The text form shows U+FFFD where the name is not UTF-8; the bytes give it back.
  if (!isValidUtf8(r.file)) j["file_bytes"] = toBase64(r.file);
  j["ok"] = r.ok;
  j["analysed"] = r.analysed;
  j["error"] = r.error ? nlohmann::json{{"title", r.error->title}, {"message", r.error->message}}
                       : nlohmann::json(nullptr);
  // The texts, made now in the reader's locale; the values they come from beside them.
  ShownTexts texts;
  texts.labels = designedLabels();
  // Texts are made only for an analysed file; otherwise vitals, caption and timing stay empty and
  // the labels are the designed ones.
  if (r.analysed) texts = shownTexts(r, NumericLocale::current());
  j["vitals"] = texts.vitals;
  // Schema 1's widget names ("Label4" ...) stay beside the role names for one release.
  const ShownLabels& l = texts.labels;
  j["labels"] = {{"fileName", l.fileName},         {"duration", l.duration}, {"topFrequency", l.topFrequency},
                 {"graphHigh", l.graphHigh},       {"graphLow", l.graphLow}, {"Label4", l.graphHigh},
                 {"Label5", l.graphLow},           {"Label6", l.topFrequency}, {"Label8", l.duration},
                 {"Label16", l.fileName}};
  // With no analysis, a default Analysis supplies the zero values written below.
  const Analysis a = r.analysis.value_or(Analysis{});
  j["cutoffrow"] = a.cutoff.row;
  j["cutoffhz"] = a.cutoff.hz;
  j["cutoffcaption"] = texts.cutoffCaption;
  j["rowlevel"] = a.rowlevel;
  j["samplecount"] = r.audio.samplecount;
  j["samplerate"] = r.audio.samplerate;
  j["channels"] = r.audio.channels;
  j["bitspersample"] = r.audio.bitspersample;
  j["ncols"] = a.layout.ncols;
  j["hop"] = a.layout.hop;
  j["load_ms"] = a.loadMs;
  j["analysis_ms"] = a.analysisMs;
  j["timing"] = texts.timing;
  j["magdepth"] = r.magdepth;
  // A decoded share marks a verdict judged from windows. Without an analysis, the analysis keys
  // are set to null, which `fromJson` reads as "no analysis".
  if (r.decodedShare) {
    j["decoded_share"] = *r.decodedShare;
    // Judged from windows: there is no analysis of the whole to give.
    if (!r.analysis) {
      for (const char* key : {"cutoffrow", "cutoffhz", "cutoffcaption", "rowlevel", "ncols", "hop", "load_ms",
                              "analysis_ms", "timing"}) {
        j[key] = nullptr;
      }
    }
  }
  j["metadata"] = metadataJson(r);
  // Tags are written only when there are any, and a track number only when it is above zero.
  if (!r.info.tags.empty()) {
    j["tags"] = {{"artist", r.info.tags.artist}, {"album", r.info.tags.album}, {"title", r.info.tags.title}};
    if (r.info.tags.track > 0) j["tags"]["track"] = r.info.tags.track;
  }
  if (r.verdict) j["verdict"] = verdictJson(*r.verdict);
  if (r.integrity) j["integrity"] = integrityJson(*r.integrity);
  return j;
}

std::optional<FileReport> fromJson(const nlohmann::json& j) {
  // Anything but an object of this exact schema is refused whole, not read in part.
  if (!j.is_object() || j.value("schema", 0) != kJsonSchema) return std::nullopt;
  FileReport r;
  r.file = j.value("file", "");
  // When "file_bytes" decodes to a non-empty name, it replaces the text name; an empty or
  // undecodable value keeps the text.
  if (const auto bytes = fromBase64(j.value("file_bytes", ""))) {
    if (!bytes->empty()) r.file = *bytes;
  }
  r.ok = j.value("ok", false);
  r.analysed = j.value("analysed", false);
  if (j.contains("error") && j["error"].is_object()) {
    r.error = Failure{j["error"].value("title", ""), j["error"].value("message", "")};
  }
  // Reader and route are not stored: they come again from the file name's extension. An unknown
  // extension gives no reader and the Wav route.
  const AudioFormat* format = formatOf(fileExtension(r.file));
  r.reader = format ? format->reader : HeaderReader::None;
  r.route = format ? format->route : Route::Wav;
  r.audio.samplecount = j.value("samplecount", std::int64_t{0});
  r.audio.samplerate = j.value("samplerate", 0);
  r.audio.channels = j.value("channels", std::int16_t{0});
  r.audio.bitspersample = j.value("bitspersample", 0);
  // A verdict from windows comes without the analysis: its keys are null.
  if (r.analysed && j.contains("cutoffrow") && !j["cutoffrow"].is_null()) {
    Analysis a;
    a.cutoff.row = j.value("cutoffrow", 0);
    a.cutoff.hz = j.value("cutoffhz", 0);
    a.rowlevel = j.value("rowlevel", std::vector<double>{});
    a.layout.ncols = j.value("ncols", 0);
    a.layout.hop = j.value("hop", 0);
    // The unsigned default keeps the timings at their unsigned type.
    a.loadMs = j.value("load_ms", 0u);
    a.analysisMs = j.value("analysis_ms", 0u);
    r.analysis = std::move(a);
  }
  r.magdepth = j.value("magdepth", std::int16_t{0});
  // Read only when it is a number, so a missing share stays unset.
  if (j.contains("decoded_share") && j["decoded_share"].is_number()) r.decodedShare = j["decoded_share"].get<double>();
  const auto m = j.value("metadata", nlohmann::json::object());
  r.audio.filelength = m.value("filelength", std::int64_t{0});
  // Takes the reader found from the extension, so only that format's header fields come back.
  r.info = infoFrom(m, r.reader);
  if (const auto tags = j.value("tags", nlohmann::json::object()); !tags.empty()) {
    r.info.tags = Tags{tags.value("artist", ""), tags.value("album", ""), tags.value("title", ""), tags.value("track", 0)};
  }
  if (j.contains("verdict")) r.verdict = verdictFrom(j["verdict"]);
  if (j.contains("integrity") && j["integrity"].is_object()) r.integrity = integrityFrom(j["integrity"]);
  return r;
}

// Compact (indent -1) so each report fits on one line. Non-ASCII is left unescaped, and invalid
// UTF-8 becomes U+FFFD rather than making the dump throw.
std::string jsonLine(const nlohmann::json& value) {
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace sonavue

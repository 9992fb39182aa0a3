/*
 * Writes each event as one JSON object on its own line, tagged by "type", and flushes it at once
 * so that a reading program sees progress as it happens and not when a buffer fills.
 */
#include "cli/EventLines.h"

#include <nlohmann/json.hpp>

#include "report/JsonReport.h"

namespace sonavue {
namespace {

void writeLine(std::ostream& out, const nlohmann::json& event) {
  out << jsonLine(event) << "\n";
  out.flush();
}

}  // namespace

const char* noticeKindName(NoticeKind kind) {
  switch (kind) {
    case NoticeKind::NoAudio: return "no-audio";
    // Store falls out of the switch to the shared return below, which also names any value outside
    // the enum "store".
    case NoticeKind::Store: break;
  }
  return "store";
}

void EventLines::progress(std::size_t done, std::size_t total) {
  writeLine(out_, {{"type", "progress"}, {"done", done}, {"total", total}});
}

void EventLines::report(const FileReport& report) {
  writeLine(out_, {{"type", "report"}, {"report", toJson(report)}});
}

void EventLines::notice(NoticeKind kind, const std::string& text) {
  writeLine(out_, {{"type", "notice"}, {"kind", noticeKindName(kind)}, {"text", text}});
}

void EventLines::summary(const std::string& text, std::size_t files, std::size_t failed, std::size_t damaged,
                         const std::map<VerdictClass, std::size_t>& classes) {
  // Starts as an explicit object so that a run with no verdicts prints {} rather than null.
  nlohmann::json counts = nlohmann::json::object();
  for (const auto& [kind, n] : classes) counts[verdictName(kind)] = n;
  writeLine(out_, {{"type", "summary"}, {"text", text}, {"files", files}, {"failed", failed}, {"damaged", damaged},
                   {"verdicts", counts}});
}

}  // namespace sonavue

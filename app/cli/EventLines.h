#pragma once
// What the tool says while it runs, for a program that reads it (the
// collection window): one JSON object a line, its "type" telling a report
// from a notice, the progress and the closing summary, so that nothing is
// told apart by parsing text.
#include <cstddef>
#include <map>
#include <ostream>
#include <string>

#include "core/Verdict.h"
#include "pipeline/FileReport.h"

namespace sonavue {

// What a notice is about, for the reader to act on.
enum class NoticeKind { NoAudio, Store };
const char* noticeKindName(NoticeKind kind);

class EventLines {
 public:
  explicit EventLines(std::ostream& out) : out_(out) {}
  void progress(std::size_t done, std::size_t total);
  void report(const FileReport& report);
  void notice(NoticeKind kind, const std::string& text);
  void summary(const std::string& text, std::size_t files, std::size_t failed, std::size_t damaged,
               const std::map<VerdictClass, std::size_t>& classes);

 private:
  std::ostream& out_;
};

}  // namespace sonavue

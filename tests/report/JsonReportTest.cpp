// A verdict's reasons and source go out as JSON values and come back the same:
// the results store and the worker processes read them back, so every kind
// must have a name of its own.
#include <gtest/gtest.h>

#include "report/JsonReport.h"

namespace sonavue {
namespace {

TEST(JsonReport, EveryReasonAndSourceKindComesBackAsItWent) {
  FileReport report;
  report.file = "a.flac";
  report.analysed = true;
  report.ok = true;
  Verdict verdict;
  verdict.kind = VerdictClass::Lossy;
  for (int k = 0; k <= static_cast<int>(VerdictReason::Kind::DecoderTrace); ++k) {
    VerdictReason r;
    r.kind = static_cast<VerdictReason::Kind>(k);
    r.count = k;
    verdict.reasons.push_back(r);
  }
  for (int k = 0; k <= static_cast<int>(VerdictSource::Kind::DecoderTrace); ++k) {
    verdict.source.kind = static_cast<VerdictSource::Kind>(k);
    verdict.source.codec = k == 0 ? "" : "Opus";
    report.verdict = verdict;
    const std::optional<FileReport> back = fromJson(toJson(report));
    ASSERT_TRUE(back.has_value());
    ASSERT_TRUE(back->verdict.has_value());
    EXPECT_EQ(back->verdict->source.kind, verdict.source.kind) << k;
    EXPECT_EQ(back->verdict->reasons, verdict.reasons);
  }
}

}  // namespace
}  // namespace sonavue

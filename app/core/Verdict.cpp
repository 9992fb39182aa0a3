/*
 * Maps each verdict class to its lowercase name and back, so that stored verdicts can be written
 * as text and parsed again.
 */
#include "core/Verdict.h"

namespace sonavue {

std::string verdictName(VerdictClass kind) {
  switch (kind) {
    case VerdictClass::Lossless: return "lossless";
    case VerdictClass::Lossy: return "lossy";
    case VerdictClass::Upsampled: return "upsampled";
    case VerdictClass::Inconclusive: break;
  }
  // Any value outside the enumerators also reads as "inconclusive".
  return "inconclusive";
}

std::optional<VerdictClass> verdictClassNamed(std::string_view name) {
  for (const VerdictClass kind :
       {VerdictClass::Lossless, VerdictClass::Lossy, VerdictClass::Upsampled, VerdictClass::Inconclusive}) {
    // The match is exact and case-sensitive; an unknown name gives nullopt.
    if (verdictName(kind) == name) return kind;
  }
  return std::nullopt;
}

}  // namespace sonavue

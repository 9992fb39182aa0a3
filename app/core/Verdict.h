#pragma once
// A verdict on whether a file's content went through a lossy encoder (the
// analysis judges it; the front ends show it).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sonavue {

enum class VerdictClass { Lossless, Lossy, Upsampled, Inconclusive };

// Raised whenever the rules of the verdict change, so that stored verdicts are judged again.
inline constexpr int kVerdictRules = 2;

// "lossless", "lossy", "upsampled", "inconclusive", and back.
std::string verdictName(VerdictClass kind);
std::optional<VerdictClass> verdictClassNamed(std::string_view name);

struct SegmentVerdict {
  double startSeconds = 0;
  double endSeconds = 0;
  bool voted = false;      // false: it showed nothing either way (silent, or only the floor near the top)
  bool brickWall = false;  // its content ends in a brick wall
  double cutoffHz = 0;     // where its content ends (the Nyquist frequency when it does not)
  double dropDb = 0;
  double widthHz = 0;
  bool agrees = false;     // with the verdict
  double weight = 0;       // how much it can show, 0 to 1: content over the floor, and how broadband
};

struct Verdict {
  VerdictClass kind = VerdictClass::Inconclusive;
  double confidence = 0;     // the share of the weighted evidence that agrees, lowered when there is little
  double cutoffHz = 0;       // the agreeing segments' cutoff
  double dropDb = 0;
  double widthHz = 0;
  std::string source;        // for lossy content: the file's own codec, or the likely source by the cutoff
  std::vector<SegmentVerdict> segments;
  std::vector<std::string> reasons;
};

// One line for people: the class, the likely source and the confidence,
// e.g. "lossy (Opus 96 kbps (the file itself)), confidence 100%".
std::string verdictHeadline(const Verdict& verdict);

}  // namespace sonavue

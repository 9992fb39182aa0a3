#pragma once
// A verdict on whether a file's content went through a lossy encoder (the
// analysis judges it; the front ends show it).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sonavue {

enum class VerdictClass { Lossless, Lossy, Upsampled, Inconclusive };

// "lossless", "lossy", "upsampled", "inconclusive", and back.
std::string verdictName(VerdictClass kind);
std::optional<VerdictClass> verdictClassNamed(std::string_view name);

struct SegmentVerdict {
  double startSeconds = 0;
  double endSeconds = 0;
  bool voted = false;      // false: silent, or too little content above 10 kHz
  bool brickWall = false;  // its content ends in a brick wall
  double cutoffHz = 0;     // where its content ends (the Nyquist frequency when it does not)
  double dropDb = 0;
  double widthHz = 0;
  bool agrees = false;     // with the majority
};

struct Verdict {
  VerdictClass kind = VerdictClass::Inconclusive;
  double confidence = 0;     // the share of the voting segments that agree with the majority
  double cutoffHz = 0;       // the majority's cutoff
  double dropDb = 0;
  double widthHz = 0;
  std::string source;        // the likely source by the cutoff, for lossy content
  std::vector<SegmentVerdict> segments;
  std::vector<std::string> reasons;
};

// One line for people: the class, the likely source and the confidence,
// e.g. "lossy (MP3 128 kbps or similar), confidence 90%".
std::string verdictHeadline(const Verdict& verdict);

}  // namespace sonavue

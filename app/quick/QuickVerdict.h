#pragma once
// The verdict from windows of a file (`--quick`): ten windows spread over it,
// reached by exact seeks and decoded alone, stand side by side for the whole,
// one in each of the verdict's segments. Half of them (every other tenth) are
// read first: where those settle the file (a lossy format, one lowpass in all
// of them) the rest are not read. Each window starts and ends on a
// multiple of every codec's frame, so a frame grid keeps its offset. Where the
// windows cannot speak for the file (a format whose seeks land off the sample,
// a short file, a seek that fails, windows that disagree or show nothing to go
// by) nothing is returned and the file is opened whole.
#include <optional>
#include <string>

#include "pipeline/OpenRoute.h"

namespace sonavue {

struct QuickJudgement {
  OpenResult result;  // header, the whole file's facts and the verdict; no analysis
  double decodedShare = 0;
};

struct QuickAttempt {
  std::optional<QuickJudgement> judged;
  double decodedShare = 0;  // of the file's frames decoded trying, whatever came of it
};

// `program`: where the plug-ins whose decoders seek are.
QuickAttempt judgeFromWindows(const std::string& path, const AudioFormat& format, const ProgramLayout& program);

}  // namespace sonavue

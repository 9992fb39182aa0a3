#pragma once
// The picture's columns while the file still decodes: where they will lie is
// known from the track's expected length, so each column is computed as soon
// as the decode has passed its frame, and a window can paint the picture left
// to right. The analysis computes the final picture afresh from the whole
// audio, so a length that was only an estimate costs nothing but the preview.
#include <cstdint>

#include "analysis/FrameLevels.h"
#include "core/Analysis.h"
#include "core/Samples.h"

namespace sonavue {

struct ColumnRange {
  std::int32_t from = 0;
  std::int32_t to = 0;  // one past the last
  bool empty() const { return from >= to; }
};

class EarlyColumns {
 public:
  EarlyColumns(std::int32_t frameLength, std::int32_t columns);

  // Computes the columns whose frames lie inside the first `frames` samples,
  // for a track of about `expectedFrames` (0: not known, and nothing is
  // computed); gives the columns that are new.
  ColumnRange advance(const Samples& samples, std::int64_t frames, std::int64_t expectedFrames);
  // The columns so far: those not yet computed hold kNoLevel.
  const LevelGrid& levels() const { return levels_; }

 private:
  FrameLevels frame_;
  std::int32_t columns_;
  SpectrogramLayout layout_;
  LevelGrid levels_;
  std::int32_t next_ = 0;
  bool laidOut_ = false;
};

}  // namespace sonavue

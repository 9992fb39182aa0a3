/*
 * Computes spectrogram columns while the audio is still decoding. The first call with a known
 * expected length fixes the layout and fills the grid with kNoLevel. Each later call computes
 * every column whose whole frame now lies in the decoded samples. next_ persists between calls, so
 * each column is computed only once and the returned range names just the new ones.
 */
#include "analysis/EarlyColumns.h"

#include <algorithm>

#include "analysis/Spectrogram.h"

namespace sonavue {

EarlyColumns::EarlyColumns(std::int32_t frameLength, std::int32_t columns) : frame_(frameLength), columns_(columns) {}

ColumnRange EarlyColumns::advance(const Samples& samples, std::int64_t frames, std::int64_t expectedFrames) {
  if (!laidOut_) {
    if (expectedFrames <= 0) return {};
    laidOut_ = true;
    // The analysis counts the closing zero too.
    layout_ = spectrogramLayout(expectedFrames + 1, frame_.nfft(), columns_);
    levels_ = LevelGrid(frame_.nfft() / 2, layout_.ncols);
    std::fill(levels_.levels.begin(), levels_.levels.end(), kNoLevel);
  }
  const std::int64_t ready = std::min<std::int64_t>(frames, static_cast<std::int64_t>(samples.size()));
  const std::int32_t from = next_;
  // Column c needs samples c * hop up to c * hop + nfft - 1: with hop 100 and nfft 256, column 3
  // waits until 556 samples are ready.
  while (next_ < layout_.ncols && static_cast<std::int64_t>(next_) * layout_.hop + frame_.nfft() <= ready) {
    columnLevelsInto(frame_, samples, layout_.hop, next_, levels_);
    ++next_;
  }
  return {from, next_};
}

}  // namespace sonavue

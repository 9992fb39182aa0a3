#pragma once
// The last stage of every open (the design's analyze): the spectrogram's
// levels, the magnitude graph from them, and the cutoff, as numbers.
#include <cstdint>
#include <optional>

#include "core/Analysis.h"
#include "core/DecodedAudio.h"

namespace sonavue {

class Progress;

// The picture's frames: 256 samples, so 128 rows.
inline constexpr std::int32_t kSpectrogramFrameLength = 256;

struct AnalysisSettings {
  std::int16_t magdepth = 0;   // 1: the graph spans all 128 rows, else the upper 64
  std::int16_t threading = 0;  // 1: the spectrogram's quarters on threads of their own
};

// Analyses the first `audio.samplecount` samples for the 800 x 128 picture;
// `loadstart` is when the open began (for the load time). Nothing when cancelled.
std::optional<Analysis> analyse(const DecodedAudio& audio, const AnalysisSettings& settings, Progress& progress,
                                std::uint32_t loadstart);

}  // namespace sonavue

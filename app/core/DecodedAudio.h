#pragma once
// The decoded audio: the design's one program-wide record, here a value that
// the loaders return and the analysis reads.
#include <cstdint>
#include <vector>

#include "core/Failure.h"
#include "core/Samples.h"

namespace sonavue {

// The one in-memory copy of the audio: the first channel of every frame, as stored.
struct DecodedAudio {
  Samples samples;
  std::int32_t samplerate = 0;
  std::int16_t channels = 0;
  std::int32_t bitspersample = 0;
  std::int64_t samplecount = 0;
  std::int64_t filelength = 0;  // bytes; 64 bits so that large files never wrap
};

// What a loader or the stream decoder gives: the audio, or what went wrong
// (with the fields it had set by then, which the report shows).
struct LoadResult {
  DecodedAudio audio;
  MaybeFailure failure;
  bool cancelled = false;  // stopped when asked to: the audio is only what came before
};

}  // namespace sonavue

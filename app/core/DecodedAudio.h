#pragma once
// The decoded audio: the design's one program-wide record, here a value that
// the loaders return and the analysis reads.
#include <cstdint>
#include <vector>

#include "core/Failure.h"
#include "core/Samples.h"

namespace sonavue {

// Which channels a loader keeps.
enum class ChannelsKept { First, FirstTwo };

// The one in-memory copy of the audio: the first channel of every frame, as
// stored; the second channel too when the verdict is to read it (music may lie
// in one channel only, and codecs code mid and side, not left alone).
struct DecodedAudio {
  Samples samples;
  Samples second = Samples(16);  // empty unless kept: then as long as `samples`
  std::int32_t samplerate = 0;
  std::int16_t channels = 0;
  std::int32_t bitspersample = 0;
  std::int64_t samplecount = 0;
  std::int64_t filelength = 0;  // bytes; 64 bits so that large files never wrap
  // Frames of the whole file when the samples are windows taken from it (0: they are all of it).
  std::int64_t wholeFrames = 0;
  // ... and then where each window starts in the file, in the order they lie side by side, and
  // their length: a codec's blocks keep their places in the file, not in the windows.
  std::vector<std::int64_t> windowStarts;
  std::int64_t windowLength = 0;
};

// What the audio is, without its samples: what a report keeps of it.
struct AudioFacts {
  std::int32_t samplerate = 0;
  std::int16_t channels = 0;
  std::int32_t bitspersample = 0;
  std::int64_t samplecount = 0;
  std::int64_t filelength = 0;
};
inline AudioFacts factsOf(const DecodedAudio& a) {
  return {a.samplerate, a.channels, a.bitspersample, a.samplecount, a.filelength};
}

// What a loader or the stream decoder gives: the audio, or what went wrong
// (with the fields it had set by then, which the report shows).
struct LoadResult {
  DecodedAudio audio;
  MaybeFailure failure;
  bool cancelled = false;  // stopped when asked to: the audio is only what came before
};

}  // namespace sonavue

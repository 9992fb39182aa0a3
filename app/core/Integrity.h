#pragma once
// What a full check of a file found, as values: nothing (it decodes whole, as
// long as its headers say, and its checksum matches where it keeps one), or
// each thing wrong with the numbers that show it. A file can be lossless and
// damaged: this stands beside the verdict, not in it.
#include <cstdint>
#include <vector>

namespace sonavue {

struct IntegrityFinding {
  enum class Kind {
    Unreadable,        // no decoder would open it
    ChecksumDiffers,   // the audio decoded is not the audio the encoder summed (FLAC's MD5)
    DecodeErrors,      // damaged frames or packets: `count` of them, the first at `atFrame`
    ShorterThanStated, // `decodedFrames` of the `statedFrames` the headers promise
    LongerThanStated,
    PartialLastFrame,  // the file ends inside a sample frame
  };
  Kind kind = Kind::Unreadable;
  std::int64_t count = 0;
  std::int64_t atFrame = -1;
  std::int64_t decodedFrames = 0;
  std::int64_t statedFrames = 0;
  bool operator==(const IntegrityFinding&) const = default;
};

struct Integrity {
  enum class Checksum { None, Matches, Differs };
  std::vector<IntegrityFinding> findings;  // empty: whole
  Checksum checksum = Checksum::None;      // whether the file keeps one, and how it compared
  std::int32_t samplerate = 0;             // to say frames as times
  bool ok() const { return findings.empty(); }
  bool operator==(const Integrity&) const = default;
};

}  // namespace sonavue

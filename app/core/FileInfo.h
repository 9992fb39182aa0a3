#pragma once
// What the header readers found (the design's file information record): the
// fields every format has, and one record of the fields its own format has.
// The vitals print it. Texts are UTF-8.
#include <cstdint>
#include <string>
#include <variant>

namespace sonavue {

// MP3: the frame header's channel mode and the LAME tag.
struct Mp3Details {
  static constexpr std::size_t kCompressorWidth = 9;
  std::string channelmode;
  std::string compressor = std::string(kCompressorWidth, ' ');
  std::int32_t xingquality = 0;
  std::int32_t lowpass = 0;  // hundreds of Hz, as the LAME tag keeps it
  std::string origrate;
};

// FLAC: the vendor string of its comment block.
struct FlacDetails {
  std::string vendor;
};

// APE: the version and the compression level.
struct ApeDetails {
  std::int16_t apeversion = 0;
  std::string apelevel;
};

// Formats read through FFmpeg: the codec as the content says it, whatever the
// extension, and the encoder the tags name.
struct ContainerDetails {
  enum class Coding { Unknown, Lossless, Lossy };
  std::string codecName;   // e.g. "AAC LC", "WavPack hybrid"
  Coding coding = Coding::Unknown;
  std::int32_t storedBits = 0;  // a lossless codec's word width, where it is wider than the 24 analysed
  std::string encoder;     // empty when the tags name none
};

struct FileInfo {
  // What the headers say of the audio; the decoder has the last word.
  std::int16_t channels = 0;
  std::int32_t bitspersample = 0;
  std::int64_t filelength = 0;  // bytes
  std::int64_t tagbytes = 0;    // bytes of tags around the audio (not part of its bitrate)
  std::variant<std::monostate, Mp3Details, FlacDetails, ApeDetails, ContainerDetails> details;

  // The record of a format, made when first asked for (the readers fill it).
  template <typename Details>
  Details& of() {
    if (!std::holds_alternative<Details>(details)) details.template emplace<Details>();
    return std::get<Details>(details);
  }
  // The record of a format, or null where the file is of another.
  template <typename Details>
  const Details* get() const {
    return std::get_if<Details>(&details);
  }
};

}  // namespace sonavue

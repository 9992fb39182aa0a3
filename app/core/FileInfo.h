#pragma once
#include <cstdint>
#include <string>

namespace sonavue {

// What the header readers found (the design's file information record);
// the vitals print it. Texts are UTF-8.
struct FileInfo {
  // What the headers say of the audio; the decoder has the last word.
  std::int16_t channels = 0;
  std::int32_t bitspersample = 0;
  std::int64_t filelength = 0;  // bytes
  static constexpr std::size_t kCompressorWidth = 9;
  std::int64_t tagbytes = 0;
  std::string channelmode;
  std::string compressor = std::string(kCompressorWidth, ' ');
  std::int32_t xingquality = 0;
  std::int32_t lowpass = 0;
  std::string origrate;
  std::string vendor;
  std::int16_t apeversion = 0;
  std::string apelevel;
  std::string codec;    // formats read through FFmpeg: e.g. "WavPack lossless"
  std::string encoder;  // what the container's tags name as encoder, if anything
};

}  // namespace sonavue

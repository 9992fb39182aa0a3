#pragma once
#include <cstdint>
#include <string>

namespace sonavue {

// What the metadata readers found; printed by the analysis. Texts are UTF-8.
struct FileInfo {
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

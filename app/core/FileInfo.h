#pragma once
// What the header readers found (the design's file information record): the
// fields every format has, and one record of the fields its own format has.
// The vitals print it. Texts are UTF-8. Each record names its reader and
// lists its fields under the names reports give them, so that reports write
// and read a new format's record without knowing it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <variant>

#include "core/Formats.h"

namespace sonavue {

// MP3: the frame header's channel mode and the LAME tag.
struct Mp3Details {
  static constexpr HeaderReader kReader = HeaderReader::Mp3;
  static constexpr std::size_t kCompressorWidth = 9;
  std::string channelmode;
  std::string compressor = std::string(kCompressorWidth, ' ');
  std::int32_t xingquality = 0;
  std::int32_t lowpass = 0;  // hundreds of Hz, as the LAME tag keeps it
  std::string origrate;
  template <typename Self, typename Visit>
  static void fields(Self& d, Visit&& visit) {
    visit("channelmode", d.channelmode);
    visit("compressor", d.compressor);
    visit("xingquality", d.xingquality);
    visit("lowpass", d.lowpass);
    visit("origrate", d.origrate);
  }
};

// FLAC: the vendor string of its comment block.
struct FlacDetails {
  static constexpr HeaderReader kReader = HeaderReader::Flac;
  std::string vendor;
  template <typename Self, typename Visit>
  static void fields(Self& d, Visit&& visit) {
    visit("vendor", d.vendor);
  }
};

// APE: the version and the compression level.
struct ApeDetails {
  static constexpr HeaderReader kReader = HeaderReader::Ape;
  std::int16_t apeversion = 0;
  std::string apelevel;
  template <typename Self, typename Visit>
  static void fields(Self& d, Visit&& visit) {
    visit("apeversion", d.apeversion);
    visit("apelevel", d.apelevel);
  }
};

// Formats read through FFmpeg: the codec as the content says it, whatever the
// extension, and the encoder the tags name.
struct ContainerDetails {
  static constexpr HeaderReader kReader = HeaderReader::Container;
  enum class Coding { Unknown, Lossless, Lossy };
  std::string codecName;   // e.g. "AAC LC", "WavPack hybrid"
  Coding coding = Coding::Unknown;
  std::int32_t storedBits = 0;  // a lossless codec's word width, where it is wider than the 24 analysed
  std::string encoder;     // empty when the tags name none
  template <typename Self, typename Visit>
  static void fields(Self& d, Visit&& visit) {
    visit("codec_name", d.codecName);
    visit("codec_coding", d.coding);
    visit("stored_bits", d.storedBits);
    visit("encoder", d.encoder);
  }
};

// What the file's tags name, in UTF-8; empty where they name nothing.
struct Tags {
  std::string artist;
  std::string album;
  std::string title;
  int track = 0;  // the track's number on its album; 0 where the tags give none
  bool empty() const { return artist.empty() && album.empty() && title.empty() && track == 0; }
  bool operator==(const Tags&) const = default;
};

struct FileInfo {
  using Details = std::variant<std::monostate, Mp3Details, FlacDetails, ApeDetails, ContainerDetails>;
  // What the headers say of the audio; the decoder has the last word.
  std::int16_t channels = 0;
  std::int32_t bitspersample = 0;
  std::int64_t filelength = 0;  // bytes
  std::int64_t tagbytes = 0;    // bytes of tags around the audio (not part of its bitrate)
  Details details;
  Tags tags;

  // The record of a format, made when first asked for (the readers fill it).
  template <typename Record>
  Record& of() {
    if (!std::holds_alternative<Record>(details)) details.template emplace<Record>();
    return std::get<Record>(details);
  }
  // The record of a format, or null where the file is of another.
  template <typename Record>
  const Record* get() const {
    return std::get_if<Record>(&details);
  }
};

// Calls `f(Record{})` once for each format's record type, in the variant's order.
template <typename F>
void forEachRecordType(F&& f) {
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    (f(std::variant_alternative_t<I + 1, FileInfo::Details>{}), ...);
  }(std::make_index_sequence<std::variant_size_v<FileInfo::Details> - 1>{});
}

}  // namespace sonavue

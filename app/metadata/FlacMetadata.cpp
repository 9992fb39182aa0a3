// FLAC: STREAMINFO for the channel count and sample width (with the program's
// limits), then the metadata blocks up to a VORBIS_COMMENT for the vendor text.
#include <cstdint>
#include <string>
#include <string_view>

#include "metadata/HeaderFile.h"
#include "metadata/MetadataFailure.h"
#include "metadata/MetadataReaders.h"
#include "metadata/BitReader.h"
#include "core/FileInfo.h"
#include "platform/CodePage.h"

namespace sonavue {
namespace {

constexpr std::string_view kId3 = "010010010100010000110011";
constexpr std::string_view kStreamInfo = "0000000";
constexpr std::int32_t kVorbisComment = 4;
// Only the fields up to the total sample count are read from STREAMINFO.
constexpr std::size_t kStreamInfoBytes = 34;
constexpr std::string_view kReference = "reference ";

std::string vendorText(HeaderFile& f, std::int64_t at) {
  const std::int32_t length = BitsToLong(f.bitsAtReversed(at, 4));
  if (length < 8 || length > 128) return "unknown";
  std::string vendor = codePageToUtf8(f.textAt(at + 4, static_cast<std::size_t>(length)));
  if (vendor.find(kReference) == std::string::npos) return vendor;
  for (auto pos = vendor.find(kReference); pos != std::string::npos; pos = vendor.find(kReference, pos)) {
    vendor.erase(pos, kReference.size());
  }
  return vendor + " (reference)";
}

void readFlac(ByteFile& file, FileInfo& info) {
  HeaderFile f(file);
  const std::int64_t length = f.length();
  info.filelength = length;

  std::int64_t start = 0;
  if (f.bitsAt(0, 3) == kId3) {
    std::string size = "0000";
    for (std::int64_t i = 6; i <= 9; ++i) size += Mid(ByteToBits(f.byteAt(i), 8), 2);
    start = BitsToLong(size) + 10;
  }
  // The stream marker is stepped over, not compared.
  const std::string header = f.bitsAt(start + 4, 4);
  if (Mid(header, 2, 7) != kStreamInfo) refuse(Problem::NoStreamInfo);
  const std::int64_t infoLength = BitsToLong(Mid(header, 9, 24));
  const std::string streamInfo =
      f.bitsAt(start + 8, static_cast<std::size_t>(std::min<std::int64_t>(infoLength, kStreamInfoBytes)));

  const std::int32_t channels = BitsToLong(Mid(streamInfo, 101, 3)) + 1;
  info.channels = static_cast<std::int16_t>(channels);
  if (channels > 2) {
    refuse(Problem::TooManyChannels, std::to_string(channels));
  }
  const std::int32_t bits = BitsToLong(Mid(streamInfo, 104, 5)) + 1;
  info.bitspersample = bits;
  if (bits != 16 && bits != 24) {
    refuse(Problem::UnsupportedBits, std::to_string(bits));
  }

  // The block walk ends at a VORBIS_COMMENT, at the last block, or at the end of the file.
  for (std::int64_t at = start + 8 + infoLength;; ) {
    if (at >= length) {
      info.of<FlacDetails>().vendor = "unknown";
      return;
    }
    const std::string block = f.bitsAt(at, 4);
    if (BitsToLong(Mid(block, 2, 7)) == kVorbisComment) {
      info.of<FlacDetails>().vendor = vendorText(f, at + 4);
      return;
    }
    if (Mid(block, 1, 1) == "1") {
      info.of<FlacDetails>().vendor = "unknown";
      return;
    }
    at += 4 + BitsToLong(Mid(block, 9, 24));
  }
}

}  // namespace

MaybeFailure getmetaFLAC(const std::string& path, FileInfo& info) {
  return runReader(path, [&](ByteFile& file) { readFlac(file, info); });
}

}  // namespace sonavue

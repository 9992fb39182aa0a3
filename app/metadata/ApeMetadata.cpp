// APE (3.98 and later): the descriptor, the version, and the header that
// follows the descriptor for the compression level, sample width and channels.
// An ID3v2 tag in front of the descriptor is stepped over, as decoders do.
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "core/NumberText.h"
#include "metadata/HeaderFile.h"
#include "metadata/MetadataFailure.h"
#include "metadata/MetadataReaders.h"
#include "metadata/BitReader.h"
#include "core/FileInfo.h"

namespace sonavue {
namespace {

constexpr std::string_view kDescriptor = "01001101010000010100001100100000";  // "MAC "
constexpr std::int32_t kNewestRefusedVersion = 3970;
constexpr std::int64_t kHeaderOffset = 52;  // from the descriptor; its length field is not consulted
constexpr std::string_view kId3 = "010010010100010000110011";  // "ID3"
constexpr std::int64_t kId3HeaderBytes = 10;

// A 16-bit field of the header bit string, stored least significant byte first.
std::int32_t field16(std::string_view header, std::int64_t offset) {
  const std::size_t at = static_cast<std::size_t>(offset - kHeaderOffset) * 8 + 1;
  return BitsToLong(std::string(Mid(header, at + 8, 8)) + std::string(Mid(header, at, 8)));
}

// A field kept in a signed 16-bit record field; larger values do not fit.
std::int16_t signed16(std::int32_t v) {
  if (v > std::numeric_limits<std::int16_t>::max()) throw BitOverflow();
  return static_cast<std::int16_t>(v);
}

std::string compressionLevel(std::int32_t level) {
  switch (level) {
    case 1000: return "Fast";
    case 2000: return "Normal";
    case 3000: return "High";
    case 4000: return "Extra High";
    case 5000: return "Insane";
    default: return {};
  }
}

// Where the descriptor starts: after an ID3v2 tag (its header, its size in
// seven-bit bytes, and a footer when its flags announce one), else at 0.
std::int64_t descriptorOffset(HeaderFile& f) {
  if (f.bitsAt(0, 3) != kId3) return 0;
  std::int64_t size = 0;
  for (std::int64_t i = 6; i < 10; ++i) size = (size << 7) | (f.byteAt(i) & 0x7F);
  const bool footer = (f.byteAt(5) & 0x10) != 0;
  return kId3HeaderBytes + size + (footer ? kId3HeaderBytes : 0);
}

void readApe(ByteFile& file, FileInfo& info) {
  HeaderFile f(file);
  info.filelength = f.length();
  const std::int64_t base = descriptorOffset(f);
  if (f.bitsAt(base, 4) != kDescriptor) {
    refuse(Problem::ApeNoDescriptor);
  }
  const std::int32_t version = signed16(BitsToLong(f.bitsAtReversed(base + 4, 2)));
  ApeDetails& ape = info.of<ApeDetails>();
  ape.apeversion = static_cast<std::int16_t>(version);
  if (version <= kNewestRefusedVersion) {
    refuse(Problem::ApeTooOld, plainNumber(version / 1000.0, NumericLocale::current()));
  }
  const std::string header = f.bitsAt(base + kHeaderOffset, 24);
  ape.apelevel = compressionLevel(field16(header, 52));
  if (ape.apelevel.empty()) refuse(Problem::ApeNoHeader);
  info.bitspersample = field16(header, 68);
  info.channels = signed16(field16(header, 70));
  if (info.bitspersample != 16 && info.bitspersample != 24) {
    refuse(Problem::UnsupportedBits, std::to_string(info.bitspersample));
  }
  if (info.channels > 2) {
    refuse(Problem::TooManyChannels, std::to_string(info.channels));
  }
}

}  // namespace

MaybeFailure getmetaAPE(const std::string& path, FileInfo& info) {
  return runReader(path, [&](ByteFile& file) { readApe(file, info); });
}

}  // namespace sonavue

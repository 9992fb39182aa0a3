// MP3: the first frame must be Layer III of MPEG-1, MPEG-2 or MPEG-2.5 (the
// lower rates that speech, podcasts and low bitrates use); the encoder
// information comes from its Xing/Info tag with the LAME extension, or else
// from an encoder name near the end of the file.
#include <algorithm>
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
constexpr std::string_view kSync = "11111111111";
// Version and layer bits of Layer III: MPEG-1, MPEG-2, MPEG-2.5.
constexpr std::string_view kMpeg1Layer3 = "1101";
constexpr std::string_view kMpeg2Layer3 = "1001";
constexpr std::string_view kMpeg25Layer3 = "0001";
constexpr std::string_view kXing = "01011000011010010110111001100111";
constexpr std::string_view kInfo = "01001001011011100110011001101111";
constexpr std::string_view kAllXingFlags = "1111";
constexpr std::string_view kId3v1 = "010101000100000101000111";
constexpr std::int64_t kId3v1Size = 128;
constexpr std::int64_t kEncoderWindow = 768;

// The 28 bits of an ID3v2 size: the low seven of each of the four size bytes.
std::int64_t id3v2TagSize(std::string_view header) {
  std::string size = "0000";
  for (const std::size_t at : {50, 58, 66, 74}) size += Mid(header, at, 7);
  return BitsToLong(size);
}

std::string channelMode(std::string_view bits) {
  if (bits == "00") return "Stereo";
  if (bits == "01") return "Joint Stereo";
  if (bits == "10") return "Dual Channel";
  return "Mono";
}

std::string originalRate(std::string_view bits) {
  if (bits == "00") return "<= 33KHz";
  if (bits == "01") return "44KHz";
  if (bits == "10") return "48KHz";
  return "> 48KHz";
}

// The encoder name as the box shows it: nine characters of the file's code page.
std::string fixedWidth(std::string text) {
  text.resize(Mp3Details::kCompressorWidth, ' ');
  return codePageToUtf8(text);
}

// The encoder name near the end of a file whose first frame carries no tag.
void readTrailingEncoder(HeaderFile& f, FileInfo& info, Mp3Details& mp3) {
  const std::int64_t length = f.length();
  std::int64_t windowStart = length - kEncoderWindow;
  if (f.bitsAt(length - kId3v1Size, 3) == kId3v1) {
    info.tagbytes += kId3v1Size;
    windowStart = length - kId3v1Size - kEncoderWindow;
  }
  const std::string window = f.textAt(windowStart, kEncoderWindow);
  const auto lame = window.find("LAME");
  mp3.compressor = fixedWidth(lame == std::string::npos ? "unknown" : window.substr(lame, 8));
}

void readMp3(ByteFile& file, FileInfo& info) {
  HeaderFile f(file);
  Mp3Details& mp3 = info.of<Mp3Details>();

  const std::int64_t length = f.length();
  info.filelength = length;

  const std::string id3 = f.bitsAt(0, 10);
  std::int64_t start = 0;
  if (Mid(id3, 1, 24) == kId3) {
    start = id3v2TagSize(id3) + 10;
    info.tagbytes = start;
  }

  // The first candidate is always examined; the last one is 20 bytes before the end.
  const std::int64_t last = std::max(start, length - 20);
  const auto sync = file.findPair(static_cast<std::uint64_t>(start), static_cast<std::uint64_t>(last),
                                  [](std::uint8_t a, std::uint8_t b) { return a == 0xFF && (b & 0xE0) == 0xE0; });
  if (!sync) refuse(Problem::NoFrameSync);
  const auto c = static_cast<std::int64_t>(*sync);
  const std::string header = f.bitsAt(c, 4);
  const std::string_view versionLayer = Mid(header, 12, 4);
  const bool mpeg1 = versionLayer == kMpeg1Layer3;
  if (Mid(header, 1, 11) != kSync || (!mpeg1 && versionLayer != kMpeg2Layer3 && versionLayer != kMpeg25Layer3)) {
    refuse(Problem::NotMpeg1Layer3);
  }
  mp3.channelmode = channelMode(Mid(header, 25, 2));
  std::int64_t p = c + 4;
  if (Mid(header, 16, 1) == "0") p += 2;  // a CRC follows the header
  // The side information the tag follows: MPEG-2 and 2.5 frames carry half of MPEG-1's.
  const bool mono = mp3.channelmode == "Mono";
  const std::int64_t expected = p + (mpeg1 ? (mono ? 17 : 32) : (mono ? 9 : 17));

  std::int64_t tag = -1;
  for (std::int64_t d = expected - 4; d <= expected + 12 && tag < 0; ++d) {
    const std::string id = f.bitsAt(d, 4);
    if (id == kXing || id == kInfo) tag = d;
  }
  if (tag < 0) {
    readTrailingEncoder(f, info, mp3);
  } else {
    if (Mid(f.bitsAt(tag + 4, 4), 29, 4) != kAllXingFlags) {
      refuse(Problem::UnsupportedXingFlags);
    }
    mp3.xingquality = BitsToLong(f.bitsAt(tag + 116, 4));
    mp3.compressor = fixedWidth(f.textAt(tag + 120, Mp3Details::kCompressorWidth));
    mp3.lowpass = f.byteAt(tag + 130);
    if (mp3.lowpass == 0) {
      mp3.origrate.clear();
    } else {
      mp3.origrate = originalRate(Mid(f.bitsAt(tag + 144, 1), 1, 2));
    }
  }
  info.bitspersample = 16;
}

}  // namespace

MaybeFailure getmetaMP3(const std::string& path, FileInfo& info) {
  return runReader(path, [&](ByteFile& file) { readMp3(file, info); });
}

}  // namespace sonavue

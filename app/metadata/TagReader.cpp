// The tags a collector sorts by (artist, album, title) of MP3 and FLAC files,
// read beside their designed header readers, which they do not change. The
// container reader takes its formats' tags from FFmpeg with their headers.
#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "metadata/MetadataReaders.h"
#include "platform/ByteFile.h"
#include "platform/ByteNames.h"
#include "platform/CodePage.h"

namespace sonavue {
namespace {

// Tags larger than this are not read (pictures live there too).
constexpr std::uint32_t kLargestTagBlock = 1 << 20;

std::vector<std::uint8_t> bytesAt(ByteFile& file, std::uint64_t at, std::size_t count) {
  std::vector<std::uint8_t> bytes(count);
  file.seek(at);
  bytes.resize(file.read(bytes));
  return bytes;
}

std::uint32_t bigEndian(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
         static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}

std::uint32_t syncsafe(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0] & 0x7F) << 21 | static_cast<std::uint32_t>(p[1] & 0x7F) << 14 |
         static_cast<std::uint32_t>(p[2] & 0x7F) << 7 | (p[3] & 0x7F);
}

std::string utf16ToUtf8(std::string_view bytes, bool bigEndianOrder) {
  std::string out;
  const auto unit = [&](std::size_t i) {
    const auto a = static_cast<std::uint8_t>(bytes[i]);
    const auto b = static_cast<std::uint8_t>(bytes[i + 1]);
    return static_cast<std::uint32_t>(bigEndianOrder ? (a << 8 | b) : (b << 8 | a));
  };
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    std::uint32_t code = unit(i);
    if (code == 0) break;
    if (code >= 0xD800 && code < 0xDC00 && i + 3 < bytes.size()) {
      const std::uint32_t low = unit(i + 2);
      if (low >= 0xDC00 && low < 0xE000) {
        code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        i += 2;
      }
    }
    appendUtf8(out, static_cast<char32_t>(code));
  }
  return out;
}

// An ID3v2 text frame's value: its encoding byte, then the text (up to its first terminator).
std::string id3Text(std::string_view frame) {
  if (frame.empty()) return {};
  const auto encoding = static_cast<std::uint8_t>(frame[0]);
  std::string_view text = frame.substr(1);
  switch (encoding) {
    case 1:  // UTF-16 with a byte-order mark
      if (text.size() >= 2) {
        const bool big = static_cast<std::uint8_t>(text[0]) == 0xFE;
        return utf16ToUtf8(text.substr(2), big);
      }
      return {};
    case 2: return utf16ToUtf8(text, true);
    case 3: return std::string(text.substr(0, text.find('\0')));
    default: return codePageToUtf8(text.substr(0, text.find('\0')));  // Latin-1
  }
}

Tags id3v2Tags(ByteFile& file) {
  Tags tags;
  const std::vector<std::uint8_t> header = bytesAt(file, 0, 10);
  if (header.size() < 10 || header[0] != 'I' || header[1] != 'D' || header[2] != '3') return tags;
  const int version = header[3];
  if (version < 3 || version > 4 || (header[5] & 0x80) != 0) return tags;  // v2.2 and unsynchronised tags: not read
  const std::uint32_t size = std::min(syncsafe(&header[6]), kLargestTagBlock);
  const std::vector<std::uint8_t> body = bytesAt(file, 10, size);
  std::size_t at = 0;
  if ((header[5] & 0x40) != 0 && body.size() >= 4) {  // an extended header goes first
    at = version == 4 ? syncsafe(&body[0]) : bigEndian(&body[0]) + 4;
  }
  while (at + 10 <= body.size() && body[at] != 0) {
    const std::string id(reinterpret_cast<const char*>(&body[at]), 4);
    const std::uint32_t length = version == 4 ? syncsafe(&body[at + 4]) : bigEndian(&body[at + 4]);
    at += 10;
    if (length > body.size() - at) break;
    const std::string_view frame(reinterpret_cast<const char*>(&body[at]), length);
    if (id == "TPE1") tags.artist = id3Text(frame);
    if (id == "TALB") tags.album = id3Text(frame);
    if (id == "TIT2") tags.title = id3Text(frame);
    at += length;
  }
  return tags;
}

// FLAC's VORBIS_COMMENT block: "KEY=value" pairs, little-endian lengths.
Tags vorbisCommentTags(ByteFile& file) {
  Tags tags;
  std::uint64_t at = 0;
  std::vector<std::uint8_t> head = bytesAt(file, 0, 10);
  if (head.size() >= 10 && head[0] == 'I' && head[1] == 'D' && head[2] == '3') at = 10 + syncsafe(&head[6]);
  head = bytesAt(file, at, 4);
  if (head.size() < 4 || head[0] != 'f' || head[1] != 'L' || head[2] != 'a' || head[3] != 'C') return tags;
  at += 4;
  for (bool last = false; !last;) {
    const std::vector<std::uint8_t> block = bytesAt(file, at, 4);
    if (block.size() < 4) return tags;
    last = (block[0] & 0x80) != 0;
    const std::uint32_t length = static_cast<std::uint32_t>(block[1]) << 16 | static_cast<std::uint32_t>(block[2]) << 8 | block[3];
    if ((block[0] & 0x7F) == 4 && length <= kLargestTagBlock) {
      const std::vector<std::uint8_t> body = bytesAt(file, at + 4, length);
      const auto le32 = [&](std::size_t i) {
        return static_cast<std::uint32_t>(body[i]) | static_cast<std::uint32_t>(body[i + 1]) << 8 |
               static_cast<std::uint32_t>(body[i + 2]) << 16 | static_cast<std::uint32_t>(body[i + 3]) << 24;
      };
      std::size_t i = 0;
      if (body.size() < 8) return tags;
      i = 4 + static_cast<std::size_t>(le32(0));  // past the vendor
      if (i + 4 > body.size()) return tags;
      const std::uint32_t count = le32(i);
      i += 4;
      for (std::uint32_t n = 0; n < count && i + 4 <= body.size(); ++n) {
        const std::size_t size = le32(i);
        i += 4;
        if (size > body.size() - i) break;
        const std::string comment(reinterpret_cast<const char*>(&body[i]), size);
        i += size;
        const auto equals = comment.find('=');
        if (equals == std::string::npos) continue;
        std::string key = comment.substr(0, equals);
        std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        std::string* field = key == "ARTIST"  ? &tags.artist
                             : key == "ALBUM" ? &tags.album
                             : key == "TITLE" ? &tags.title
                                              : nullptr;
        if (field && field->empty()) *field = comment.substr(equals + 1);
      }
      return tags;
    }
    at += 4 + length;
  }
  return tags;
}

}  // namespace

Tags readTags(HeaderReader reader, const std::string& path) {
  if (reader != HeaderReader::Mp3 && reader != HeaderReader::Flac) return {};
  ByteFile file;
  if (!file.open(path)) return {};
  return reader == HeaderReader::Mp3 ? id3v2Tags(file) : vorbisCommentTags(file);
}

}  // namespace sonavue

// The tags a collector sorts by (artist, album, title, track) of MP3, FLAC and
// Monkey's Audio files, read beside their designed header readers, which they do not change. The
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

// Sets the field a tag key names (upper case: ARTIST, ALBUM, TITLE, TRACK,
// TRACKNUMBER), unless an earlier key of the same tag set it.
void setField(Tags& tags, std::string_view key, const std::string& value) {
  if (key == "TRACK" || key == "TRACKNUMBER") {
    if (tags.track == 0) tags.track = trackNumber(value);
    return;
  }
  std::string* field = key == "ARTIST"  ? &tags.artist
                       : key == "ALBUM" ? &tags.album
                       : key == "TITLE" ? &tags.title
                                        : nullptr;
  if (field && field->empty()) *field = value;
}

std::string upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

std::uint32_t littleEndian(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// Fills what `into` lacks from `from`.
void addMissing(Tags& into, const Tags& from) {
  for (auto field : {&Tags::artist, &Tags::album, &Tags::title}) {
    if ((into.*field).empty()) into.*field = from.*field;
  }
  if (into.track == 0) into.track = from.track;
}

constexpr std::size_t kId3v1Size = 128;

bool hasId3v1(ByteFile& file) {
  return file.length() >= kId3v1Size && file.byteAt(file.length() - kId3v1Size) == 'T' &&
         file.byteAt(file.length() - kId3v1Size + 1) == 'A' && file.byteAt(file.length() - kId3v1Size + 2) == 'G';
}

// ID3v1: fixed Latin-1 fields of 30 bytes in the file's last 128, padded with
// zeros or spaces; v1.1 keeps the track number in the comment's last byte.
Tags id3v1Tags(ByteFile& file) {
  Tags tags;
  if (!hasId3v1(file)) return tags;
  const std::vector<std::uint8_t> tag = bytesAt(file, file.length() - kId3v1Size, kId3v1Size);
  if (tag.size() < kId3v1Size) return tags;
  const auto field = [&](std::size_t at) {
    std::string_view text(reinterpret_cast<const char*>(&tag[at]), 30);
    text = text.substr(0, text.find('\0'));
    text = text.substr(0, text.find_last_not_of(' ') + 1);
    return codePageToUtf8(text);
  };
  tags.title = field(3);
  tags.artist = field(33);
  tags.album = field(63);
  if (tag[125] == 0 && tag[126] != 0) tags.track = tag[126];
  return tags;
}

// APEv2 (and v1): a footer "APETAGEX" at the end of the file or before an
// ID3v1 tag, after its items: value size, flags, a key ended by zero, the value.
Tags apeTags(ByteFile& file) {
  Tags tags;
  constexpr std::size_t kFooterSize = 32;
  const std::uint64_t end = file.length() - (hasId3v1(file) ? kId3v1Size : 0);
  if (end < kFooterSize) return tags;
  const std::vector<std::uint8_t> footer = bytesAt(file, end - kFooterSize, kFooterSize);
  if (footer.size() < kFooterSize || std::string_view(reinterpret_cast<const char*>(footer.data()), 8) != "APETAGEX") {
    return tags;
  }
  const std::uint32_t size = littleEndian(&footer[12]);  // the items and this footer
  const std::uint32_t count = littleEndian(&footer[16]);
  if (size < kFooterSize || size > kLargestTagBlock || size > end) return tags;
  const std::vector<std::uint8_t> items = bytesAt(file, end - size, size - kFooterSize);
  std::size_t at = 0;
  for (std::uint32_t n = 0; n < count && at + 9 <= items.size(); ++n) {
    const std::size_t length = littleEndian(&items[at]);
    at += 8;
    const auto keyEnd = std::find(items.begin() + static_cast<std::ptrdiff_t>(at), items.end(), std::uint8_t{0});
    if (keyEnd == items.end()) break;
    const std::string key(items.begin() + static_cast<std::ptrdiff_t>(at), keyEnd);
    at = static_cast<std::size_t>(keyEnd - items.begin()) + 1;
    if (length > items.size() - at) break;
    // Several values are separated by zeros: the first one counts.
    std::string value(reinterpret_cast<const char*>(&items[at]), length);
    value.resize(std::min(value.size(), value.find('\0')));
    setField(tags, upper(key), value);
    at += length;
  }
  return tags;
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

// Frame by frame: only the text frames wanted are read, so that a cover picture
// (often the tag's bulk) is stepped over, not read for every header.
Tags id3v2Tags(ByteFile& file) {
  Tags tags;
  const std::vector<std::uint8_t> header = bytesAt(file, 0, 10);
  if (header.size() < 10 || header[0] != 'I' || header[1] != 'D' || header[2] != '3') return tags;
  const int version = header[3];
  if (version < 3 || version > 4 || (header[5] & 0x80) != 0) return tags;  // v2.2 and unsynchronised tags: not read
  const std::uint64_t end = 10 + std::uint64_t{std::min(syncsafe(&header[6]), kLargestTagBlock)};
  std::uint64_t at = 10;
  if ((header[5] & 0x40) != 0) {  // an extended header goes first
    const std::vector<std::uint8_t> extended = bytesAt(file, at, 4);
    if (extended.size() < 4) return tags;
    at += version == 4 ? syncsafe(&extended[0]) : bigEndian(&extended[0]) + 4;
  }
  while (at + 10 <= end) {
    const std::vector<std::uint8_t> frame = bytesAt(file, at, 10);
    if (frame.size() < 10 || frame[0] == 0) break;
    const std::string id(reinterpret_cast<const char*>(frame.data()), 4);
    const std::uint32_t length = version == 4 ? syncsafe(&frame[4]) : bigEndian(&frame[4]);
    at += 10;
    if (length > end - at) break;
    const auto text = [&] {
      const std::vector<std::uint8_t> body = bytesAt(file, at, length);
      return id3Text(std::string_view(reinterpret_cast<const char*>(body.data()), body.size()));
    };
    if (id == "TPE1") tags.artist = text();
    if (id == "TALB") tags.album = text();
    if (id == "TIT2") tags.title = text();
    if (id == "TRCK") tags.track = trackNumber(text());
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
      const auto le32 = [&](std::size_t i) { return littleEndian(&body[i]); };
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
        const std::string key = upper(comment.substr(0, equals));
        setField(tags, key, comment.substr(equals + 1));
      }
      return tags;
    }
    at += 4 + length;
  }
  return tags;
}

}  // namespace

int trackNumber(std::string_view text) {
  int number = 0;
  for (std::size_t i = 0; i < text.size() && i < 6 && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
    number = number * 10 + (text[i] - '0');
  }
  return number;
}

Tags readTags(HeaderReader reader, const std::string& path) {
  if (reader != HeaderReader::Mp3 && reader != HeaderReader::Flac && reader != HeaderReader::Ape) return {};
  ByteFile file;
  if (!file.open(path)) return {};
  if (reader == HeaderReader::Flac) return vorbisCommentTags(file);
  Tags tags = reader == HeaderReader::Mp3 ? id3v2Tags(file) : apeTags(file);
  if (reader == HeaderReader::Mp3) addMissing(tags, apeTags(file));
  addMissing(tags, id3v1Tags(file));
  return tags;
}

}  // namespace sonavue

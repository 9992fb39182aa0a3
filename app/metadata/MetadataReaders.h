#pragma once
// The header readers of the compressed formats. Each fills the file
// information record of its format and returns what went wrong, if anything;
// fields set before a failure keep their values (the report shows them).
#include <string>
#include <string_view>

#include "core/Failure.h"
#include "core/FileInfo.h"
#include "core/Formats.h"

namespace sonavue {

MaybeFailure getmetaMP3(const std::string& path, FileInfo& info);
MaybeFailure getmetaFLAC(const std::string& path, FileInfo& info);
MaybeFailure getmetaAPE(const std::string& path, FileInfo& info);
MaybeFailure getmetaContainer(const std::string& path, FileInfo& info);

// The artist, album, title and track number the tags of an MP3 (ID3v2, then
// APEv2 and ID3v1 for what it lacks), a FLAC file (Vorbis comments) or a
// Monkey's Audio file (APEv2, then ID3v1) give; nothing for other readers (the
// container reader fills them from FFmpeg's metadata with the rest of its header).
Tags readTags(HeaderReader reader, const std::string& path);
// A track number as tags write it ("7", "07/12"): its leading number, or 0.
int trackNumber(std::string_view text);

// What a file's headers say, read by its format's reader (none: nothing).
struct HeaderResult {
  FileInfo info;
  MaybeFailure failure;
};

// Each reader starts from its format's empty record, which a report shows
// even when the reader fails before it finds anything.
inline HeaderResult readHeader(HeaderReader reader, const std::string& path) {
  HeaderResult result;
  forEachRecordType([&]<typename Record>(const Record&) {
    if (Record::kReader == reader) result.info.of<Record>();
  });
  result.info.tags = readTags(reader, path);
  switch (reader) {
    case HeaderReader::Mp3: result.failure = getmetaMP3(path, result.info); break;
    case HeaderReader::Flac: result.failure = getmetaFLAC(path, result.info); break;
    case HeaderReader::Ape: result.failure = getmetaAPE(path, result.info); break;
    case HeaderReader::Container: result.failure = getmetaContainer(path, result.info); break;
    case HeaderReader::None: break;
  }
  return result;
}

}  // namespace sonavue

#pragma once
// The header readers of the compressed formats. Each fills the file
// information record of its format and returns what went wrong, if anything;
// fields set before a failure keep their values (the report shows them).
#include <string>

#include "core/Failure.h"
#include "core/FileInfo.h"
#include "core/Formats.h"

namespace sonavue {

MaybeFailure getmetaMP3(const std::string& path, FileInfo& info);
MaybeFailure getmetaFLAC(const std::string& path, FileInfo& info);
MaybeFailure getmetaAPE(const std::string& path, FileInfo& info);
MaybeFailure getmetaContainer(const std::string& path, FileInfo& info);

// What a file's headers say, read by its format's reader (none: nothing).
struct HeaderResult {
  FileInfo info;
  MaybeFailure failure;
};
HeaderResult readHeader(HeaderReader reader, const std::string& path);

}  // namespace sonavue

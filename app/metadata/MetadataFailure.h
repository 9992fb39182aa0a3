#pragma once
// The way every header reader fails: a message, and false for its caller.
#include <exception>
#include <functional>
#include <string>

#include "pipeline/Host.h"
#include "platform/ByteFile.h"

namespace sonavue {

inline const char* const kTitleMetadata = "Failed to read metadata";
inline const char* const kTitleLoad = "Failed to load file";

// A refusal with its title and description; thrown inside a reader, reported by runReader.
struct MetadataRefusal {
  std::string title;
  std::string description;
};

[[noreturn]] inline void refuse(std::string description, std::string title = kTitleMetadata) {
  throw MetadataRefusal{std::move(title), std::move(description)};
}

// Opens the file and runs `read` on it. A missing file is reported before
// anything is opened; refusals and errors raised while reading are reported
// with their description.
bool runReader(const std::string& path, Host& host, const std::function<void(ByteFile&)>& read);

}  // namespace sonavue

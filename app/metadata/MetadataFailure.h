#pragma once
// How every header reader fails: a refusal thrown where the reader finds the
// problem, returned as a failure value by runReader.
#include <functional>
#include <string>
#include <string_view>

#include "core/Failure.h"
#include "core/Messages.h"
#include "platform/ByteFile.h"

namespace sonavue {

struct MetadataRefusal {
  Failure failure;
};

[[noreturn]] inline void refuse(Problem problem, std::string_view detail = {}) {
  throw MetadataRefusal{describe(problem, detail)};
}

// Opens the file and runs `read` on it. A missing file fails before anything
// is opened; refusals and errors raised while reading come back with their text.
MaybeFailure runReader(const std::string& path, const std::function<void(ByteFile&)>& read);

}  // namespace sonavue

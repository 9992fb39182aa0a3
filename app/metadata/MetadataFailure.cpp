/*
 * Wraps a header reader's run so that every outcome becomes a MaybeFailure value.
 */
#include "metadata/MetadataFailure.h"

#include <exception>

namespace sonavue {

MaybeFailure runReader(const std::string& path, const std::function<void(ByteFile&)>& read) {
  ByteFile file;
  if (!pathExists(path) || !file.open(path)) return describe(Problem::MetadataPathMissing);
  try {
    read(file);
    return std::nullopt;
  } catch (const MetadataRefusal& refusal) {
    return refusal.failure;
  } catch (const std::exception& failure) {
    return describe(Problem::MetadataFailed, failure.what());
  }
}

}  // namespace sonavue

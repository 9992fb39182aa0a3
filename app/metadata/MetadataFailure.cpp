#include "metadata/MetadataFailure.h"

#include <new>

namespace sonavue {

bool runReader(const std::string& path, Host& host, const std::function<void(ByteFile&)>& read) {
  const auto report = [&](const std::string& title, const std::string& description) {
    host.showerror(title, description, kIconExclamation);
    return false;
  };
  ByteFile file;
  if (!pathExists(path) || !file.open(path)) return report(kTitleMetadata, "Path does not exist or access denied");
  try {
    read(file);
    return true;
  } catch (const MetadataRefusal& refusal) {
    return report(refusal.title, refusal.description);
  } catch (const std::exception& failure) {
    return report(kTitleMetadata, failure.what());
  }
}

}  // namespace sonavue

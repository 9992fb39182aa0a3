/*
 * Reads parse the whole file on each call without a lock, relying on the file being replaced
 * atomically. Each change goes through change(), which serialises writers with a lock file,
 * applies the edit to freshly loaded contents and writes the result back.
 */
#include "platform/RegistryFileHive.h"

#include <string_view>
#include <utility>

#include "platform/AtomicFile.h"
#include "platform/FileLock.h"

namespace sonavue {

RegistryFileHive::RegistryFileHive(std::filesystem::path file, std::string rootName)
    : file_(std::move(file)), rootName_(std::move(rootName)) {}

HiveData RegistryFileHive::load() const {
  const auto text = readFileHead(file_, kMaxFileBytes);
  // A missing or unreadable file loads as an empty hive, so reads report NotFound rather than an
  // error.
  return text ? parseRegistryText(*text, rootName_) : HiveData{};
}

RegResult RegistryFileHive::change(const std::function<RegResult(HiveData&)>& edit) {
  std::error_code ec;
  std::filesystem::create_directories(file_.parent_path(), ec);
  if (ec) return RegResult::AccessDenied;
  const FileLock lock(file_.string() + ".lock");
  if (!lock.locked()) return RegResult::AccessDenied;
  // Loading inside the lock picks up anything another process wrote since an earlier read.
  HiveData hive = load();
  const RegResult result = edit(hive);
  // A failing edit returns before the write, leaving the file as it was.
  if (result != RegResult::Success) return result;
  return writeFileAtomically(file_, formatRegistryText(hive, rootName_)) ? RegResult::WriteFault
                                                                         : RegResult::Success;
}

RegResult RegistryFileHive::openKey(std::string_view path) {
  return load().find(path) ? RegResult::Success : RegResult::NotFound;
}

RegResult RegistryFileHive::queryValue(std::string_view path, std::string_view name, RegValue& out) {
  const HiveData hive = load();
  if (!hive.find(path)) return RegResult::NotFound;
  const RegValue* v = hive.value(path, name);
  if (!v) return RegResult::NotFound;
  out = *v;
  return RegResult::Success;
}

RegResult RegistryFileHive::createKey(std::string_view path) {
  // The root itself, or a path of only backslashes, normalises to empty and is refused before any
  // folder or lock is touched.
  if (normaliseKeyPath(path).empty()) return RegResult::AccessDenied;
  return change([&](HiveData& hive) {
    hive.ensure(path);
    return RegResult::Success;
  });
}

RegResult RegistryFileHive::setValue(std::string_view path, std::string_view name, const RegValue& value) {
  if (normaliseKeyPath(path).empty()) return RegResult::AccessDenied;
  return change([&](HiveData& hive) {
    hive.set(path, name, value);
    return RegResult::Success;
  });
}

RegResult RegistryFileHive::deleteKey(std::string_view path) {
  return change([&](HiveData& hive) { return hive.remove(path); });
}

}  // namespace sonavue

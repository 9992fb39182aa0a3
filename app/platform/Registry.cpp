/*
 * Routes each registry call by its root to one of two owned hives. It builds the user's registry
 * from a desktop-association hive for the classes root and a settings-file hive for the current
 * user.
 */
#include "platform/Registry.h"

#include <utility>

#include "platform/FreedesktopClassesHive.h"
#include "platform/Paths.h"
#include "platform/RegistryFileHive.h"

namespace sonavue {

HiveRegistry::HiveRegistry(std::unique_ptr<RegistryHive> classesRoot, std::unique_ptr<RegistryHive> currentUser)
    : classesRoot_(std::move(classesRoot)), currentUser_(std::move(currentUser)) {}

RegistryHive& HiveRegistry::hive(RootKey root) {
  // Any root other than ClassesRoot goes to the current-user hive. Both pointers must be non-null,
  // because they are dereferenced without a check.
  return root == RootKey::ClassesRoot ? *classesRoot_ : *currentUser_;
}

RegResult HiveRegistry::openKey(RootKey root, std::string_view path) { return hive(root).openKey(path); }

RegResult HiveRegistry::queryValue(RootKey root, std::string_view path, std::string_view name, RegValue& out) {
  return hive(root).queryValue(path, name, out);
}

RegResult HiveRegistry::createKey(RootKey root, std::string_view path) { return hive(root).createKey(path); }

RegResult HiveRegistry::setValue(RootKey root, std::string_view path, std::string_view name,
                                 const RegValue& value) {
  return hive(root).setValue(path, name, value);
}

RegResult HiveRegistry::deleteKey(RootKey root, std::string_view path) { return hive(root).deleteKey(path); }

std::unique_ptr<Registry> openUserRegistry() {
  return std::make_unique<HiveRegistry>(std::make_unique<FreedesktopClassesHive>(),
                                        std::make_unique<RegistryFileHive>(settingsFilePath(), "HKEY_CURRENT_USER"));
}

}  // namespace sonavue

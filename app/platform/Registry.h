#pragma once
// The registry as the program sees it: two roots, keys addressed by their
// backslash-separated path, typed values. The calls mirror the classic ones
// (open, query, create, set, delete key) so the helpers above read as designed;
// each root is served by a hive of its own.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace sonavue {

enum class RootKey { ClassesRoot, CurrentUser };

// Value types, numbered as the registry numbers them.
inline constexpr std::uint32_t REG_NONE = 0;
inline constexpr std::uint32_t REG_SZ = 1;
inline constexpr std::uint32_t REG_BINARY = 3;
inline constexpr std::uint32_t REG_DWORD = 4;

struct RegValue {
  std::uint32_t type = REG_NONE;
  std::string data;  // raw bytes
  bool operator==(const RegValue&) const = default;
};

// Result codes of the calls, numbered like the classic error codes; 0 is success.
enum class RegResult : std::int32_t {
  Success = 0,
  NotFound = 2,
  AccessDenied = 5,
  WriteFault = 29,
};

// One root's keys and values.
class RegistryHive {
 public:
  virtual ~RegistryHive() = default;
  virtual RegResult openKey(std::string_view path) = 0;
  virtual RegResult queryValue(std::string_view path, std::string_view name, RegValue& out) = 0;
  virtual RegResult createKey(std::string_view path) = 0;
  virtual RegResult setValue(std::string_view path, std::string_view name, const RegValue& value) = 0;
  virtual RegResult deleteKey(std::string_view path) = 0;
};

class Registry {
 public:
  virtual ~Registry() = default;
  virtual RegResult openKey(RootKey root, std::string_view path) = 0;
  virtual RegResult queryValue(RootKey root, std::string_view path, std::string_view name, RegValue& out) = 0;
  virtual RegResult createKey(RootKey root, std::string_view path) = 0;
  virtual RegResult setValue(RootKey root, std::string_view path, std::string_view name,
                             const RegValue& value) = 0;
  virtual RegResult deleteKey(RootKey root, std::string_view path) = 0;
};

// A hive with nothing in it that refuses every change: a root this platform does not provide.
class EmptyHive final : public RegistryHive {
 public:
  RegResult openKey(std::string_view) override { return RegResult::NotFound; }
  RegResult queryValue(std::string_view, std::string_view, RegValue&) override { return RegResult::NotFound; }
  RegResult createKey(std::string_view) override { return RegResult::AccessDenied; }
  RegResult setValue(std::string_view, std::string_view, const RegValue&) override {
    return RegResult::AccessDenied;
  }
  RegResult deleteKey(std::string_view) override { return RegResult::NotFound; }
};

// Routes each root to its hive.
class HiveRegistry final : public Registry {
 public:
  HiveRegistry(std::unique_ptr<RegistryHive> classesRoot, std::unique_ptr<RegistryHive> currentUser);

  RegResult openKey(RootKey root, std::string_view path) override;
  RegResult queryValue(RootKey root, std::string_view path, std::string_view name, RegValue& out) override;
  RegResult createKey(RootKey root, std::string_view path) override;
  RegResult setValue(RootKey root, std::string_view path, std::string_view name, const RegValue& value) override;
  RegResult deleteKey(RootKey root, std::string_view path) override;

 private:
  RegistryHive& hive(RootKey root);
  std::unique_ptr<RegistryHive> classesRoot_;
  std::unique_ptr<RegistryHive> currentUser_;
};

// The registry of this user on this machine: the current user's hive is the
// settings file; the classes root comes from the desktop's file associations.
std::unique_ptr<Registry> openUserRegistry();

}  // namespace sonavue

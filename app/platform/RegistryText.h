#pragma once
// The registry-export text format ("REGEDIT4", [key] sections, "name"="text",
// "name"=dword:0000000f, "name"=hex(n):.., @ for a default value) and the
// in-memory keys it describes. Parsing never fails: what it cannot read is left out.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sonavue {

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

struct HiveEntry {
  std::string name;  // empty: the key's default value
  RegValue value;
};

struct HiveKey {
  std::string path;  // without the root, e.g. SOFTWARE\Sonavue
  std::vector<HiveEntry> values;
};

// The keys of one root, in file order. Key paths and value names compare
// without regard to ASCII case, as the registry does.
class HiveData {
 public:
  const HiveKey* find(std::string_view path) const;
  HiveKey* find(std::string_view path);
  // Creates the key and every missing key above it.
  HiveKey& ensure(std::string_view path);
  // Removes a key that has no subkeys; false when it is missing or has subkeys.
  bool remove(std::string_view path);
  const RegValue* value(std::string_view path, std::string_view name) const;
  void set(std::string_view path, std::string_view name, const RegValue& value);
  const std::vector<HiveKey>& keys() const { return keys_; }

 private:
  std::vector<HiveKey> keys_;
};

// The key path in its canonical form: no leading, trailing or doubled separators.
std::string normaliseKeyPath(std::string_view path);
bool sameKeyName(std::string_view a, std::string_view b);

// Reads the sections of `rootName` (e.g. HKEY_CURRENT_USER) from the text.
HiveData parseRegistryText(std::string_view text, std::string_view rootName);
std::string formatRegistryText(const HiveData& hive, std::string_view rootName);

}  // namespace sonavue

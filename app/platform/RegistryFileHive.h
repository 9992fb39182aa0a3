#pragma once
// A registry hive kept in a registry-export text file. Every read takes the
// file as it is now; every change takes a file lock, re-reads the file, makes
// its one change and replaces the file atomically, so that two running copies
// lose nothing and a crash never leaves half a file. A file that is damaged,
// binary or huge still opens: what cannot be parsed reads as missing and the
// next change writes a clean file with every value that could be read.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "platform/Registry.h"
#include "platform/RegistryText.h"

namespace sonavue {

class RegistryFileHive final : public RegistryHive {
 public:
  RegistryFileHive(std::filesystem::path file, std::string rootName);

  RegResult openKey(std::string_view path) override;
  RegResult queryValue(std::string_view path, std::string_view name, RegValue& out) override;
  RegResult createKey(std::string_view path) override;
  RegResult setValue(std::string_view path, std::string_view name, const RegValue& value) override;
  RegResult deleteKey(std::string_view path) override;

  // Settings files are small; anything past this is not read.
  static constexpr std::size_t kMaxFileBytes = 16 * 1024 * 1024;

 private:
  HiveData load() const;
  RegResult change(const std::function<RegResult(HiveData&)>& edit);

  std::filesystem::path file_;
  std::string rootName_;
};

}  // namespace sonavue

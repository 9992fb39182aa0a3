/*
 * Gives each test a scratch folder deleted with everything in it on destruction, plus whole-file
 * binary read and write helpers.
 */
#include "support/TempDir.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace sonavue::test {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "sonavue-test-XXXXXX").string();
  // mkdtemp rewrites the trailing XXXXXX in place, so it is handed the string's own buffer.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ec;
  // Restores owner access so read-only contents can still be removed; the error_code keeps the
  // destructor from throwing.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(path_, ec);
}

std::string readFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const std::filesystem::path& file, std::string_view bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace sonavue::test

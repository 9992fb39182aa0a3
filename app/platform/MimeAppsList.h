#pragma once
// A user's mimeapps.list: the desktop's choice of default application per
// MIME type ([Default Applications]). Changes touch one line and keep every
// other line of the file as it was.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

namespace sonavue {

class MimeAppsList {
 public:
  explicit MimeAppsList(std::filesystem::path file) : file_(std::move(file)) {}

  // The value of `type` in [Default Applications] ("a.desktop;b.desktop;"), if any.
  std::optional<std::string> defaultFor(std::string_view type) const;
  // Sets it (adding the group when missing), or removes it with nullopt.
  std::error_code setDefault(std::string_view type, std::optional<std::string_view> desktopIds) const;

  const std::filesystem::path& file() const { return file_; }

 private:
  std::filesystem::path file_;
};

}  // namespace sonavue

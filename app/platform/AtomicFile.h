#pragma once
// Whole-file reads and writes that never leave half a file behind.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace sonavue {

// Writes `bytes` to a temporary file beside `target`, flushes it to disk and
// renames it over `target`. On failure the target is untouched and no
// temporary file is left.
std::error_code writeFileAtomically(const std::filesystem::path& target, std::string_view bytes);

// The first `maxBytes` bytes of a file; nullopt when it cannot be opened.
std::optional<std::string> readFileHead(const std::filesystem::path& file, std::size_t maxBytes);

}  // namespace sonavue

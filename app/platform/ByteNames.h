#pragma once
// File names on Linux are bytes, JSON carries text: a name that is not UTF-8
// travels beside its text form as base64, so it comes back exactly.
#include <optional>
#include <string>
#include <string_view>

namespace sonavue {

bool isValidUtf8(std::string_view bytes);
std::string toBase64(std::string_view bytes);
// Nothing for text that is not base64.
std::optional<std::string> fromBase64(std::string_view text);

}  // namespace sonavue

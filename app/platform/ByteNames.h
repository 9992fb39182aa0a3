#pragma once
// File names on Linux are bytes, JSON carries text: a name that is not UTF-8
// travels beside its text form as base64, so it comes back exactly.
#include <optional>
#include <string>
#include <string_view>

namespace sonavue {

bool isValidUtf8(std::string_view bytes);
// Appends the UTF-8 form of a code point.
void appendUtf8(std::string& out, char32_t code);
std::string toBase64(std::string_view bytes);
// Nothing for text that is not base64.
std::optional<std::string> fromBase64(std::string_view text);

}  // namespace sonavue

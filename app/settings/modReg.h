#pragma once
// Registry helpers and the program's settings under
// HKEY_CURRENT_USER\SOFTWARE\Sonavue.
//
// Reads never fail visibly: a missing key, a missing value or a value of
// another type reads as nothing (texts) or 0 (numbers). Result codes of the
// registry calls are not examined. Only a run-time failure of a settings write
// itself (an exception) is fatal: it is reported with the error icon and the
// program ends.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/Failure.h"
#include "platform/Registry.h"

namespace sonavue::modReg {

inline constexpr std::string_view kAppTitle = "Sonavue";
inline constexpr std::string_view kSettingsKey = "SOFTWARE\\Sonavue";

// The text of a REG_SZ value up to its first NUL; nothing when the key or the
// value is missing or the value is of another type.
std::optional<std::string> regreadstr(Registry& reg, RootKey root, std::string_view path, std::string_view name);
// Stores the text's bytes as REG_SZ, without a terminating NUL; missing keys are created.
void regwritestr(Registry& reg, RootKey root, std::string_view path, std::string_view name, std::string_view text);
// A REG_DWORD value; 0 when missing or of another type.
std::int32_t regreaddword(Registry& reg, RootKey root, std::string_view path, std::string_view name);
void regwritedword(Registry& reg, RootKey root, std::string_view path, std::string_view name, std::int32_t value);

std::string getsettingstr(Registry& reg, std::string_view name);
// A stored number outside the 16-bit range reads as 0, like any other unreadable value.
std::int16_t getsettingnum(Registry& reg, std::string_view name);
[[nodiscard]] MaybeFailure savesettingstr(Registry& reg, std::string_view name, std::string_view text);
// Stored as REG_DWORD, the 16-bit value sign-extended.
[[nodiscard]] MaybeFailure savesettingnum(Registry& reg, std::string_view name, std::int16_t value);

}  // namespace sonavue::modReg

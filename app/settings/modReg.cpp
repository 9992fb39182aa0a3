/*
 * Thin wrappers over a Registry object. The regread/regwrite functions take any root and key, and
 * the getsetting/savesetting pairs fix them to the current user's settings key. Reads turn every
 * failure, including a thrown std::exception, into an empty text or 0. Writes ignore the
 * registry's result codes and report only an exception, which failureOf turns into a
 * settings-write failure.
 */
#include "settings/modReg.h"

#include <exception>
#include <limits>
#include <utility>

#include "core/Messages.h"

namespace sonavue::modReg {
namespace {

// A write that failed at run time leaves the program in no state to go on:
// the failure goes back to the front end, which reports it and ends.
template <typename Write>
MaybeFailure failureOf(Write&& write) {
  try {
    // Only std::exception and its subclasses are caught and described with their message; other
    // thrown types pass on to the caller.
    write();
    return std::nullopt;
  } catch (const std::exception& failure) {
    return describe(Problem::SettingsWriteFailed, failure.what());
  }
}

}  // namespace

std::optional<std::string> regreadstr(Registry& reg, RootKey root, std::string_view path, std::string_view name) {
  // Opening the key first means a missing key answers nothing without querying the value.
  if (reg.openKey(root, path) != RegResult::Success) return std::nullopt;
  RegValue value;
  if (reg.queryValue(root, path, name, value) != RegResult::Success || value.type != REG_SZ) return std::nullopt;
  const auto nul = value.data.find('\0');
  return nul == std::string::npos ? value.data : value.data.substr(0, nul);
}

void regwritestr(Registry& reg, RootKey root, std::string_view path, std::string_view name, std::string_view text) {
  // createKey's result is not examined, and setValue runs either way.
  reg.createKey(root, path);
  reg.setValue(root, path, name, RegValue{REG_SZ, std::string(text)});
}

std::int32_t regreaddword(Registry& reg, RootKey root, std::string_view path, std::string_view name) {
  if (reg.openKey(root, path) != RegResult::Success) return 0;
  RegValue value;
  // The value is queried into a four-byte buffer: longer data does not fit.
  if (reg.queryValue(root, path, name, value) != RegResult::Success || value.type != REG_DWORD ||
      value.data.size() > 4) {
    return 0;
  }
  std::uint32_t n = 0;
  // Lowest byte first; fewer than four bytes make a smaller number, so a single FF byte gives 255,
  // not -1.
  for (std::size_t i = value.data.size(); i-- > 0;) n = (n << 8) | static_cast<unsigned char>(value.data[i]);
  return static_cast<std::int32_t>(n);
}

void regwritedword(Registry& reg, RootKey root, std::string_view path, std::string_view name, std::int32_t value) {
  // A negative value keeps its two's-complement bits, so -1 is stored as four 0xFF bytes.
  const auto n = static_cast<std::uint32_t>(value);
  std::string bytes(4, '\0');
  for (std::size_t i = 0; i < 4; ++i) bytes[i] = static_cast<char>((n >> (8 * i)) & 0xFF);
  reg.createKey(root, path);
  reg.setValue(root, path, name, RegValue{REG_DWORD, std::move(bytes)});
}

std::string getsettingstr(Registry& reg, std::string_view name) {
  try {
    return regreadstr(reg, RootKey::CurrentUser, kSettingsKey, name).value_or(std::string());
  } catch (const std::exception&) {
    return {};
  }
}

std::int16_t getsettingnum(Registry& reg, std::string_view name) {
  try {
    const std::int32_t v = regreaddword(reg, RootKey::CurrentUser, kSettingsKey, name);
    // Because regreaddword reads the bits as signed, FF FF FF FF reads as -1 and passes, while 00
    // 80 00 00 (32768) falls outside the range and reads as 0.
    if (v < std::numeric_limits<std::int16_t>::min() || v > std::numeric_limits<std::int16_t>::max()) return 0;
    return static_cast<std::int16_t>(v);
  } catch (const std::exception&) {
    return 0;
  }
}

MaybeFailure savesettingstr(Registry& reg, std::string_view name, std::string_view text) {
  return failureOf([&] { regwritestr(reg, RootKey::CurrentUser, kSettingsKey, name, text); });
}

MaybeFailure savesettingnum(Registry& reg, std::string_view name, std::int16_t value) {
  // The int16_t widens to int32_t with sign extension, so -2 is stored as FE FF FF FF.
  return failureOf([&] { regwritedword(reg, RootKey::CurrentUser, kSettingsKey, name, value); });
}

}  // namespace sonavue::modReg

#pragma once
// A failure as a value: what the error box shows. Readers and loaders return
// one; the open route and the front ends show it, once.
#include <cstdint>
#include <optional>
#include <string>

namespace sonavue {

// System icons that a message carries.
inline constexpr std::int32_t kIconExclamation = 32515;
inline constexpr std::int32_t kIconError = 32513;

struct Failure {
  std::string title;
  std::string message;  // every "#" starts a new line
  std::int32_t icon = kIconExclamation;
  bool operator==(const Failure&) const = default;
};

// Nothing, or what went wrong.
using MaybeFailure = std::optional<Failure>;

}  // namespace sonavue

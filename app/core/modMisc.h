#pragma once
// Small text helpers the windows and the pipeline share.
#include <cstdint>
#include <string>
#include <string_view>

namespace sonavue {

// A duration as m:ss with two-digit minutes, or h:mm:ss once it reaches an hour
// (hours wrap at 24): 205 gives "03:25", 3725 gives "1:02:05".
std::string fmttime(std::int32_t seconds);

// A message as shown: every "#" becomes `lineBreak`.
std::string expandLineBreaks(std::string_view message, std::string_view lineBreak);

}  // namespace sonavue

#pragma once
// The bit reader (the design's modBITIO): bits as texts of "0" and "1", most
// significant first; the header readers cut fields out of such texts by
// position and compare them with literal bit strings.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/Messages.h"

namespace sonavue {

// The lowest `width` bits of `value`, most significant first.
std::string ByteToBits(std::int32_t value, std::uint8_t width);
// The value of a bit string; throws BitOverflow past 2147483647.
std::int32_t BitsToLong(std::string_view bits);

class BitOverflow : public std::overflow_error {
 public:
  BitOverflow() : std::overflow_error(kBitOverflowText) {}
};

// Characters `start` (1-based) to start + length - 1 of a text; what lies
// past its end is simply not there.
std::string_view Mid(std::string_view text, std::size_t start, std::size_t length = std::string_view::npos);

}  // namespace sonavue

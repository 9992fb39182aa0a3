/*
 * Converts between integers and text bit strings, and cuts substrings by 1-based position: the
 * primitives the header readers build their field extraction from.
 */
#include "metadata/BitReader.h"

#include <limits>

namespace sonavue {

std::string ByteToBits(std::int32_t value, std::uint8_t width) {
  std::string bits(width, '0');
  for (std::size_t i = 1; i <= width; ++i) {
    // Fills from the right, so ByteToBits(5, 4) gives "0101".
    if (value % 2 != 0) bits[width - i] = '1';
    value /= 2;
  }
  return bits;
}

std::int32_t BitsToLong(std::string_view bits) {
  std::int64_t sum = 0;
  const std::size_t n = bits.size();
  for (std::size_t i = n; i >= 1; --i) {
    if (bits[i - 1] != '1') continue;
    // A set bit at weight 2^31 or above cannot fit an int32.
    if (n - i >= 31) throw BitOverflow();
    sum += std::int64_t{1} << (n - i);
    if (sum > std::numeric_limits<std::int32_t>::max()) throw BitOverflow();
  }
  return static_cast<std::int32_t>(sum);
}

std::string_view Mid(std::string_view text, std::size_t start, std::size_t length) {
  if (start == 0 || start > text.size()) return {};
  return text.substr(start - 1, length);
}

}  // namespace sonavue

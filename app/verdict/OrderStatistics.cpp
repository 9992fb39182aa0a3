#include "verdict/OrderStatistics.h"

#include <algorithm>
#include <bit>

namespace sonavue {
namespace {

// Unsigned keys in the floats' order: negative values reversed below the positive ones.
std::uint32_t keyOf(float value) {
  const auto bits = std::bit_cast<std::uint32_t>(value);
  return (bits & 0x80000000u) != 0 ? ~bits : bits | 0x80000000u;
}

float valueOf(std::uint32_t key) {
  return std::bit_cast<float>((key & 0x80000000u) != 0 ? key & 0x7fffffffu : ~key);
}

// The digit whose bucket holds the k-th key, and k within that bucket; no key
// has a digit below `lowest`.
std::uint32_t bucketOf(const std::array<std::uint32_t, 256>& counts, std::uint32_t lowest, std::size_t& k) {
  std::uint32_t digit = lowest;
  while (k >= counts[digit]) k -= counts[digit++];
  return digit;
}

}  // namespace

void OrderStatistics::assign(std::span<const float> values) {
  keys_.resize(values.size());
  topCounts_.fill(0);
  lowestTop_ = 255;
  for (std::size_t i = 0; i < values.size(); ++i) {
    keys_[i] = keyOf(values[i]);
    ++topCounts_[keys_[i] >> 24];
    lowestTop_ = std::min(lowestTop_, keys_[i] >> 24);
  }
}

float OrderStatistics::at(std::size_t k) {
  if (k >= keys_.size()) return 0;
  const std::uint32_t top = bucketOf(topCounts_, lowestTop_, k);
  // Kept without a branch: every key written, the next slot taken only by those in the bucket.
  candidates_.resize(keys_.size());
  std::size_t left = 0;
  for (const std::uint32_t key : keys_) {
    candidates_[left] = key;
    left += key >> 24 == top ? 1 : 0;
  }
  for (int shift = 16; shift >= 0 && left > 1; shift -= 8) {
    std::array<std::uint32_t, 256> counts{};
    std::uint32_t lowest = 255;
    for (std::size_t i = 0; i < left; ++i) {
      const std::uint32_t digit = (candidates_[i] >> shift) & 0xffu;
      ++counts[digit];
      lowest = std::min(lowest, digit);
    }
    const std::uint32_t digit = bucketOf(counts, lowest, k);
    std::size_t kept = 0;
    for (std::size_t i = 0; i < left; ++i) {
      candidates_[kept] = candidates_[i];
      kept += ((candidates_[i] >> shift) & 0xffu) == digit ? 1 : 0;
    }
    left = kept;
  }
  // Every byte counted: what is left is one key, or equal keys.
  return valueOf(candidates_[std::min(k, left - 1)]);
}

}  // namespace sonavue

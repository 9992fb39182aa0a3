#pragma once
// Order statistics of a set of floats, several asked of the same values: the
// floor takes a median and a low percentile in every frequency bin, thousands
// of them a file, where a selection by comparisons spends its time on branches
// it mispredicts. This one counts the values' bit patterns (ordered as the
// floats are), a byte at a time from the top, and compares nothing.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace sonavue {

class OrderStatistics {
 public:
  // The values asked about from now on (copied).
  void assign(std::span<const float> values);
  // The k-th smallest of them, from 0: what std::nth_element leaves at k.
  // `k` must be less than the number of values.
  float at(std::size_t k);

 private:
  std::vector<std::uint32_t> keys_;
  std::vector<std::uint32_t> candidates_;
  std::array<std::uint32_t, 256> topCounts_{};  // keys by their top byte, shared by every question
  std::uint32_t lowestTop_ = 0;                  // the lowest top byte among them
};

}  // namespace sonavue

// The selection by bit patterns gives what a selection by comparisons gives,
// at every rank, with zeros, negative values, ties and wide ranges.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "verdict/OrderStatistics.h"

namespace sonavue {
namespace {

TEST(OrderStatistics, EveryRankIsWhatNthElementLeavesThere) {
  std::mt19937 random(7);
  std::lognormal_distribution<float> power(0, 6);
  OrderStatistics ranked;
  for (const std::size_t size : {1u, 2u, 17u, 320u}) {
    std::vector<float> values(size);
    for (float& v : values) v = power(random);
    if (size > 2) {
      values[0] = 0;
      values[1] = -values[2];
      values.back() = values[size / 2];
    }
    ranked.assign(values);
    for (std::size_t k = 0; k < size; ++k) {
      std::vector<float> sorted = values;
      std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(k), sorted.end());
      ASSERT_EQ(ranked.at(k), sorted[k]) << "rank " << k << " of " << size;
    }
  }
}

}  // namespace
}  // namespace sonavue

#pragma once
// Stored samples from values on the -1 .. +1 scale, each rounded to the
// nearest step of the width (and kept inside it), as a file would hold them.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "core/Samples.h"

namespace sonavue::test {

inline Samples samplesOf(const std::vector<double>& values, int bits = 24) {
  Samples samples(bits);
  samples.resize(values.size());
  const double full = bits == 16 ? 32768.0 : 8388608.0;
  for (std::size_t i = 0; i < values.size(); ++i) {
    samples.set(i, static_cast<std::int32_t>(std::clamp(std::round(values[i] * full), -full, full - 1)));
  }
  return samples;
}

}  // namespace sonavue::test

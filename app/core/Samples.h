#pragma once
// The first channel of the audio as the file stores it: 16-bit material in two
// bytes a frame, 24-bit in four. Hours of audio fit in memory this way, and
// the loaders touch a quarter of the memory that doubles would take. Readers
// get the -1 .. +1 doubles the analysis works on: the scale is a power of two,
// so each double is exact and the same as if doubles had been kept.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/DefaultInitAllocator.h"

namespace sonavue {

class Samples {
 public:
  // One zero: the closing sample of audio that has none.
  Samples() : Samples(16) {
    resize(1);
    set(0, 0);
  }
  // No samples yet, of width `bits` (16, or 24 for every other width).
  explicit Samples(int bits) : wide_(bits != 16) {}

  int bits() const { return wide_ ? 24 : 16; }
  std::size_t size() const { return wide_ ? wide24_.size() : narrow16_.size(); }
  bool empty() const { return size() == 0; }

  // Grows without filling: the loaders write every new sample at once.
  void resize(std::size_t count) {
    if (wide_) {
      wide24_.resize(count);
    } else {
      narrow16_.resize(count);
    }
  }
  // Back to a single zero of the same width (a failed or empty load).
  void reset() {
    *this = Samples(bits());
    resize(1);
    set(0, 0);
  }

  // The stored integers, for the loaders: 16-bit values, or 24-bit values in an int32.
  std::int16_t* data16() { return narrow16_.data(); }
  std::int32_t* data24() { return wide24_.data(); }
  const std::int16_t* data16() const { return narrow16_.data(); }
  const std::int32_t* data24() const { return wide24_.data(); }
  void set(std::size_t i, std::int32_t value) {
    if (wide_) {
      wide24_[i] = value;
    } else {
      narrow16_[i] = static_cast<std::int16_t>(value);
    }
  }

  // Sample i on the -1 .. +1 scale.
  double operator[](std::size_t i) const { return wide_ ? wide24_[i] * kScale24 : narrow16_[i] * kScale16; }
  // Samples start .. start+count-1 on that scale, into `out`.
  void read(std::size_t start, std::size_t count, double* out) const {
    if (wide_) {
      const std::int32_t* in = wide24_.data() + start;
      for (std::size_t i = 0; i < count; ++i) out[i] = in[i] * kScale24;
    } else {
      const std::int16_t* in = narrow16_.data() + start;
      for (std::size_t i = 0; i < count; ++i) out[i] = in[i] * kScale16;
    }
  }

  // The bytes the samples occupy.
  std::size_t bytes() const { return wide_ ? wide24_.size() * sizeof(std::int32_t) : narrow16_.size() * sizeof(std::int16_t); }
  void* data() { return wide_ ? static_cast<void*>(wide24_.data()) : static_cast<void*>(narrow16_.data()); }

  bool operator==(const Samples& other) const = default;

 private:
  static constexpr double kScale16 = 1.0 / 32768;
  static constexpr double kScale24 = 1.0 / 8388608;

  bool wide_ = false;
  std::vector<std::int16_t, DefaultInitAllocator<std::int16_t>> narrow16_;
  std::vector<std::int32_t, DefaultInitAllocator<std::int32_t>> wide24_;
};

}  // namespace sonavue

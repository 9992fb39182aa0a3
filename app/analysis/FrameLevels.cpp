/*
 * Computes the display levels of one frame. The constructor precomputes the Hann window and FFT
 * tables and sizes every buffer once. Each call to of() reuses those buffers, so the vector it
 * returns is overwritten by the next call on the same object.
 */
#include "analysis/FrameLevels.h"

#include <algorithm>
#include <cmath>

namespace sonavue {
namespace {

// The highest level the palette has a colour for.
constexpr double kTopLevel = 254;

}  // namespace

FrameLevels::FrameLevels(std::int32_t nfft)
    : n_(nfft),
      window_(static_cast<std::size_t>(nfft)),
      tables_(makeFftTables(nfft, true)),
      re_(static_cast<std::size_t>(nfft)),
      im_(static_cast<std::size_t>(nfft)),
      mag_(static_cast<std::size_t>(nfft / 2)),
      levels_(static_cast<std::size_t>(nfft / 2)) {
  // The window is built once here, not per frame.
  for (std::int32_t i = 0; i < nfft; ++i) window_[static_cast<std::size_t>(i)] = hann(nfft, i);
}

const std::vector<std::uint8_t>& FrameLevels::of(const Samples& samples, std::size_t start) {
  const auto size = static_cast<std::size_t>(n_);
  samples.read(start, size, re_.data());
  for (std::size_t i = 0; i < size; ++i) {
    im_[i] = 0;
    re_[i] = window_[i] * re_[i];
  }
  fft(re_, im_, n_, true, tables_);
  magspec(re_, im_, n_, 0.5, mag_);
  for (std::size_t bin = 0; bin < size / 2; ++bin) {
    // dblevel gives 255 at 0 dB, but the palette's colours stop at 254, so loud bins are clamped
    // to 254.
    levels_[bin] = static_cast<std::uint8_t>(std::min(std::nearbyint(dblevel(mag_[bin], 100, 255)), kTopLevel));
  }
  return levels_;
}

}  // namespace sonavue

#pragma once
// One frame of the spectrogram: the Hann window, the transform, the
// magnitudes and the display level (0 to 254) of each bin, in the fixed order
// of operations that makes the levels the same to the bit wherever they are
// computed (the picture's workers, the viewer's zoomed tiles).
#include <cstdint>
#include <vector>

#include "analysis/Fft.h"
#include "core/DecodedAudio.h"

namespace sonavue {

class FrameLevels {
 public:
  explicit FrameLevels(std::int32_t nfft);

  std::int32_t nfft() const { return n_; }
  // The levels of bins 0 .. nfft/2-1 of the frame that starts at samples[start]
  // (which must hold nfft samples from there).
  const std::vector<std::uint8_t>& of(const Samples& samples, std::size_t start);

 private:
  std::int32_t n_;
  std::vector<double> window_;
  FftTables tables_;
  std::vector<double> re_;
  std::vector<double> im_;
  std::vector<double> mag_;
  std::vector<std::uint8_t> levels_;
};

}  // namespace sonavue

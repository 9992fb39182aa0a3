#pragma once
// The four spectrogram workers. Each computes the display levels of one
// quarter of the columns into its own grid; they share only read-only inputs
// and signal the end of their work through their busy flag.
#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

#include "core/DecodedAudio.h"

namespace sonavue {

struct SpectrogramJob {
  SpectrogramJob(const SampleVector& samples, std::int32_t nfft, std::int32_t ncols, std::int32_t hop);

  const SampleVector& samples;
  const std::int32_t nfft;
  const std::int32_t ncols;  // a multiple of 4
  const std::int32_t hop;
  const std::int32_t quarter;  // columns per worker

  // grids[k][bin * quarter + c]: the level of `bin` in column c of quarter k.
  std::array<std::vector<std::uint8_t>, 4> grids;
  std::array<std::atomic<std::int16_t>, 4> busy{};

  std::uint8_t level(int k, std::int32_t bin, std::int32_t c) const {
    return grids[static_cast<std::size_t>(k)][static_cast<std::size_t>(bin) * static_cast<std::size_t>(quarter) +
                                              static_cast<std::size_t>(c)];
  }
};

void specworker1(SpectrogramJob& job);
void specworker2(SpectrogramJob& job);
void specworker3(SpectrogramJob& job);
void specworker4(SpectrogramJob& job);

}  // namespace sonavue

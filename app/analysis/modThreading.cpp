/*
 * Splits a spectrogram into four parts, one per worker. Worker k fills grids[k] with columns k *
 * quarter to k * quarter + quarter - 1, each taken from the frame that starts at that column times
 * hop samples, using its own FrameLevels. busy[k] reads 1 while worker k runs and 0 once its grid
 * is complete, and also 0 before the worker starts.
 */
#include "analysis/modThreading.h"

#include "analysis/FrameLevels.h"

namespace sonavue {
namespace {

void specworker(SpectrogramJob& job, int k) {
  job.busy[static_cast<std::size_t>(k)] = 1;
  FrameLevels frame(job.nfft);
  auto& grid = job.grids[static_cast<std::size_t>(k)];
  const auto q = static_cast<std::size_t>(job.quarter);
  const auto bins = static_cast<std::size_t>(job.nfft / 2);
  for (std::int32_t c = 0; c < job.quarter; ++c) {
    // Column 5 of worker 2 with a quarter of 100 is frame 205, which starts at sample 205 * hop.
    const std::int64_t f = static_cast<std::int64_t>(k) * job.quarter + c;
    const std::vector<std::uint8_t>& levels = frame.of(job.samples, static_cast<std::size_t>(f * job.hop));
    for (std::size_t bin = 0; bin < bins; ++bin) grid[bin * q + static_cast<std::size_t>(c)] = levels[bin];
  }
  job.busy[static_cast<std::size_t>(k)] = 0;
}

}  // namespace

SpectrogramJob::SpectrogramJob(const SampleVector& s, std::int32_t n, std::int32_t cols, std::int32_t h)
    : samples(s), nfft(n), ncols(cols), hop(h), quarter(cols / 4) {
  for (auto& grid : grids) {
    grid.assign(static_cast<std::size_t>(n / 2) * static_cast<std::size_t>(quarter), 0);
  }
}

void specworker1(SpectrogramJob& job) { specworker(job, 0); }
void specworker2(SpectrogramJob& job) { specworker(job, 1); }
void specworker3(SpectrogramJob& job) { specworker(job, 2); }
void specworker4(SpectrogramJob& job) { specworker(job, 3); }

}  // namespace sonavue

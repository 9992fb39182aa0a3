#include "analysis/modThreading.h"

#include <algorithm>
#include <cmath>

namespace sonavue {
namespace {

std::vector<double> hannWindow(std::int32_t n) {
  std::vector<double> w(static_cast<std::size_t>(n));
  for (std::int32_t i = 0; i < n; ++i) w[static_cast<std::size_t>(i)] = hann(n, i);
  return w;
}

// The highest level the palette has a colour for.
constexpr double kTopLevel = 254;

void specworker(SpectrogramJob& job, int k) {
  job.busy[static_cast<std::size_t>(k)] = 1;
  const std::int32_t n = job.nfft;
  const auto size = static_cast<std::size_t>(n);
  std::vector<double> re(size);
  std::vector<double> im(size);
  std::vector<double> mag(size / 2);
  auto& grid = job.grids[static_cast<std::size_t>(k)];
  const auto q = static_cast<std::size_t>(job.quarter);
  for (std::int32_t c = 0; c < job.quarter; ++c) {
    const std::int64_t f = static_cast<std::int64_t>(k) * job.quarter + c;
    const auto start = static_cast<std::size_t>(f * job.hop);
    for (std::size_t i = 0; i < size; ++i) {
      im[i] = 0;
      re[i] = job.window[i] * job.samples[start + i];
    }
    fft(re, im, n, true, job.tables);
    magspec(re, im, n, 0.5, mag);
    for (std::size_t bin = 0; bin < size / 2; ++bin) {
      const double level = std::min(std::nearbyint(dblevel(mag[bin], 100, 255)), kTopLevel);
      grid[bin * q + static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(level);
    }
  }
  job.busy[static_cast<std::size_t>(k)] = 0;
}

}  // namespace

SpectrogramJob::SpectrogramJob(const SampleVector& s, std::int32_t n, std::int32_t cols, std::int32_t h)
    : samples(s),
      nfft(n),
      ncols(cols),
      hop(h),
      quarter(cols / 4),
      window(hannWindow(n)),
      tables(makeFftTables(n, true)) {
  for (auto& grid : grids) {
    grid.assign(static_cast<std::size_t>(n / 2) * static_cast<std::size_t>(quarter), 0);
  }
}

void specworker1(SpectrogramJob& job) { specworker(job, 0); }
void specworker2(SpectrogramJob& job) { specworker(job, 1); }
void specworker3(SpectrogramJob& job) { specworker(job, 2); }
void specworker4(SpectrogramJob& job) { specworker(job, 3); }

}  // namespace sonavue

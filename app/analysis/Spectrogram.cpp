#include "analysis/Spectrogram.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "analysis/FrameLevels.h"
#include "core/Progress.h"

namespace sonavue {
namespace {

constexpr int kQuarters = 4;
// How often the caller looks up from waiting for the workers (to report and to see a cancel).
constexpr auto kWaitStep = std::chrono::milliseconds(15);

// The work of the four quarters: each worker writes only its own quarter's columns.
struct Quarters {
  Quarters(const Samples& s, std::int32_t n, std::int32_t h, std::int32_t q, LevelGrid& l)
      : samples(s), frameLength(n), hop(h), quarter(q), levels(l) {}

  const Samples& samples;
  std::int32_t frameLength;
  std::int32_t hop;
  std::int32_t quarter;  // columns per worker
  LevelGrid& levels;
  std::atomic<bool> stop{false};
  std::mutex lock;
  std::condition_variable done;
  int finished = 0;  // helpers that have finished

  // The design's specworker1 to specworker4: quarter k's columns, level by level.
  void work(int k) {
    FrameLevels frame(frameLength);
    for (std::int32_t c = 0; c < quarter && !stop; ++c) columnLevelsInto(frame, samples, hop, k * quarter + c, levels);
  }
  void helperFinished() {
    {
      const std::lock_guard guard(lock);
      ++finished;
    }
    done.notify_all();
  }
};

}  // namespace

SpectrogramLayout spectrogramLayout(std::int64_t samplecount, std::int32_t frameLength, std::int32_t columns) {
  const std::int64_t s = samplecount;
  const std::int64_t n = frameLength;
  std::int64_t hop = columns > 0 ? static_cast<std::int64_t>(std::nearbyint(static_cast<double>(s) / columns)) : 0;
  std::int64_t ncols = std::max(columns, 0);
  while (ncols > 0 && (ncols % kQuarters != 0 || (ncols - 1) * hop + n > s)) --ncols;
  if (ncols == 0) hop = 0;
  return {static_cast<std::int32_t>(ncols), static_cast<std::int32_t>(hop)};
}

void columnLevelsInto(FrameLevels& frame, const Samples& samples, std::int32_t hop, std::int32_t column, LevelGrid& levels) {
  const std::int32_t rows = frame.nfft() / 2;
  const std::vector<std::uint8_t>& bins = frame.of(samples, static_cast<std::size_t>(static_cast<std::int64_t>(column) * hop));
  for (std::int32_t bin = 0; bin < rows; ++bin) levels.at(rows - 1 - bin, column) = bins[static_cast<std::size_t>(bin)];
}

Spectrogram computeSpectrogram(const Samples& samples, std::int64_t samplecount, std::int32_t frameLength,
                               std::int32_t columns, bool threading, Progress& progress) {
  // S is never more than the samples really there.
  const std::int64_t s = std::min<std::int64_t>(samplecount, static_cast<std::int64_t>(samples.size()));
  Spectrogram result;
  result.layout = spectrogramLayout(s, frameLength, columns);
  const std::int32_t ncols = result.layout.ncols;
  result.levels = LevelGrid(frameLength / 2, ncols);
  Quarters job(samples, frameLength, result.layout.hop, ncols / kQuarters, result.levels);
  progress.value(8);

  if (threading) {
    std::vector<std::thread> helpers;
    for (int k = 1; k < kQuarters; ++k) {
      try {
        helpers.emplace_back([&job, k] {
          job.work(k);
          job.helperFinished();
        });
      } catch (const std::system_error&) {
        // No thread to be had: the quarter is worked here.
        job.work(k);
        job.helperFinished();
      }
    }
    job.work(0);
    progress.value(20);
    // As the helpers finish, one after another: 20, 40, 50 as designed.
    const int marks[] = {20, 40, 50};
    for (int shown = 0; shown < kQuarters - 1;) {
      std::unique_lock guard(job.lock);
      job.done.wait_for(guard, kWaitStep, [&] { return job.finished > shown; });
      const int finished = job.finished;
      guard.unlock();
      while (shown < finished) progress.value(marks[shown++]);
      if (progress.cancelled()) job.stop = true;
    }
    for (std::thread& helper : helpers) helper.join();
  } else {
    const int marks[] = {20, 30, 40, 50};
    for (int k = 0; k < kQuarters && !job.stop; ++k) {
      job.work(k);
      progress.value(marks[k]);
      if (progress.cancelled()) job.stop = true;
    }
    progress.value(50);
  }
  result.cancelled = job.stop;
  // The picture's rows, top to bottom, as the design painted them: 50 to 70.
  const std::int32_t rows = frameLength / 2;
  for (std::int32_t y = 0; y < rows; ++y) {
    progress.value(static_cast<int>(std::nearbyint(50 + static_cast<double>(y + 1) / rows * 20)));
  }
  return result;
}

}  // namespace sonavue

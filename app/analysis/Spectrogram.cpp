#include "analysis/Spectrogram.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <system_error>
#include <thread>

#include "analysis/modThreading.h"
#include "core/Host.h"
#include "platform/PictureBuffer.h"

namespace sonavue {
namespace {

using Worker = void (*)(SpectrogramJob&);

// Starts a worker on a thread of its own; when no thread can be had, it runs here.
void startWorker(Worker worker, SpectrogramJob& job) {
  try {
    std::thread(worker, std::ref(job)).detach();
  } catch (const std::system_error&) {
    worker(job);
  }
}

}  // namespace

SpectrogramLayout MkSpec(PictureBuffer& pb, std::int32_t rNFFT, std::int32_t rNumCols,
                         const SampleVector& samples, std::int64_t samplecount, const Palette& palette,
                         bool threading, SpectrogramWindow& frm) {
  // S is never more than the samples really there.
  const std::int64_t s = std::min<std::int64_t>(samplecount, static_cast<std::int64_t>(samples.size()));
  const std::int64_t n = rNFFT;
  std::int64_t hop = rNumCols > 0 ? static_cast<std::int64_t>(std::nearbyint(static_cast<double>(s) / rNumCols)) : 0;
  pb.Clear();

  std::int64_t ncols = std::max(rNumCols, 0);
  while (ncols > 0 && (ncols % 4 != 0 || (ncols - 1) * hop + n > s)) --ncols;
  if (ncols == 0) hop = 0;

  SpectrogramJob job(samples, rNFFT, static_cast<std::int32_t>(ncols), static_cast<std::int32_t>(hop));
  frm.setprogress(8);
  frm.yield();

  if (threading) {
    job.busy[1] = 1;
    startWorker(specworker2, job);
    job.busy[2] = 1;
    startWorker(specworker3, job);
    job.busy[3] = 1;
    startWorker(specworker4, job);
    job.busy[0] = 1;
    specworker1(job);
    frm.setprogress(20);

    // The flags only fall, so each loop waits for one more worker to finish.
    const auto running = [&] { return job.busy[1] + job.busy[2] + job.busy[3]; };
    const auto waitWhile = [&](int count, int progress) {
      while (running() == count) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        frm.yield();
        frm.yield();
      }
      frm.setprogress(progress);
    };
    waitWhile(3, 20);
    waitWhile(2, 40);
    waitWhile(1, 50);
  } else {
    const Worker workers[] = {specworker1, specworker2, specworker3, specworker4};
    const int progress[] = {20, 30, 40, 50};
    for (int k = 0; k < 4; ++k) {
      job.busy[static_cast<std::size_t>(k)] = 1;
      workers[k](job);
      frm.setprogress(progress[k]);
    }
    frm.setprogress(50);
  }

  const std::int32_t rows = rNFFT / 2;
  const std::int32_t q = job.quarter;
  for (std::int32_t y = 0; y < rows; ++y) {
    const std::int32_t bin = rows - 1 - y;
    for (int k = 0; k < 4; ++k) {
      for (std::int32_t c = 0; c < q; ++c) pb.SetPixelV(k * q + c, y, palette[job.level(k, bin, c)]);
    }
    frm.setprogress(static_cast<int>(std::nearbyint(50 + static_cast<double>(y + 1) / rows * 20)));
  }
  frm.refreshpicture();
  return {static_cast<std::int32_t>(ncols), static_cast<std::int32_t>(hop)};
}

}  // namespace sonavue

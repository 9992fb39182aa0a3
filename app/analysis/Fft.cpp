/*
 * Holds the numeric kernel behind every spectrogram level: a windowed frame passes through fft, is
 * folded to magnitudes by magspec and becomes a display level through dblevel. makeFftTables
 * builds the twiddle factors once per size and direction, so repeated frames skip the
 * trigonometry.
 */
#include "analysis/Fft.h"

#include <cmath>
#include <utility>

namespace sonavue {

double hann(std::int32_t N, std::int32_t i) { return 0.5 - 0.5 * std::cos(kTwoPi * i / N); }

FftTables makeFftTables(std::int32_t N, bool normalise) {
  FftTables t;
  t.n = N;
  t.normalise = normalise;
  // A negative sine gives the e^(-i) forward kernel, and a positive one the e^(+i) inverse.
  const double s = normalise ? -1.0 : 1.0;
  t.cosine.resize(static_cast<std::size_t>(N));
  t.sine.resize(static_cast<std::size_t>(N));
  for (std::int32_t k = 0; k < N; ++k) {
    t.cosine[static_cast<std::size_t>(k)] = std::cos(k * kTwoPi / N);
    t.sine[static_cast<std::size_t>(k)] = s * std::sin(k * kTwoPi / N);
  }
  return t;
}

void fft(std::vector<double>& re, std::vector<double>& im, std::int32_t N, bool normalise) {
  fft(re, im, N, normalise, makeFftTables(N, normalise));
}

void fft(std::vector<double>& re, std::vector<double>& im, std::int32_t N, bool normalise, const FftTables& tables) {
  const auto at = [](std::int32_t i) { return static_cast<std::size_t>(i); };
  if (normalise) {
    for (std::int32_t i = 0; i < N; ++i) {
      // Scaling happens before the butterflies, in the same order on every call, so results match
      // to the bit.
      re[at(i)] = re[at(i)] / N;
      im[at(i)] = im[at(i)] / N;
    }
  }
  std::int32_t m = 0;
  // m is log2 N, the number of butterfly stages: 256 gives 8.
  for (std::int32_t t = N; t != 1; t /= 2) ++m;

  // Bit-reversal permutation (Gold-Rader).
  std::int32_t j = 0;
  // For N = 8, index 1 swaps with 4 and index 3 with 6; the i < j test keeps each pair from being
  // swapped back.
  for (std::int32_t i = 0; i <= N - 2; ++i) {
    if (i < j) {
      swapv(re[at(i)], re[at(j)]);
      swapv(im[at(i)], im[at(j)]);
    }
    std::int32_t k = N / 2;
    while (k <= j) {
      j -= k;
      k /= 2;
    }
    j += k;
  }

  std::int32_t le = 2;
  std::int32_t half = 1;
  // Each stage merges butterflies of length le. The twiddle index advances by N / le, so one table
  // of N entries serves every stage.
  for (std::int32_t stage = 1; stage <= m; ++stage) {
    const std::int32_t step = N / le;
    std::int32_t t = 0;
    for (std::int32_t jj = 0; jj < half; ++jj) {
      for (std::int32_t i = jj; i < N; i += le) {
        const std::int32_t ip = i + half;
        double tr;
        double ti;
        // The first butterfly of a group has twiddle 1, so the multiply is skipped.
        if (jj == 0) {
          tr = re[at(ip)];
          ti = im[at(ip)];
        } else {
          const double c = tables.cosine[at(t)];
          const double w = tables.sine[at(t)];
          tr = re[at(ip)] * c - im[at(ip)] * w;
          ti = im[at(ip)] * c + re[at(ip)] * w;
        }
        re[at(ip)] = re[at(i)] - tr;
        im[at(ip)] = im[at(i)] - ti;
        re[at(i)] = re[at(i)] + tr;
        im[at(i)] = im[at(i)] + ti;
      }
      t += step;
    }
    le *= 2;
    half *= 2;
  }
}

void magspec(const std::vector<double>& re, const std::vector<double>& im, std::int32_t N, double scale,
             std::vector<double>& out) {
  // For real input |X(N-i)| equals |X(i)|, so each bin from 1 up comes out as sqrt(2) |X(i)| /
  // scale. The DC bin is not divided by scale.
  out[0] = std::sqrt(re[0] * re[0] + im[0] * im[0]);
  for (std::int32_t i = 1; i <= N / 2 - 1; ++i) {
    const auto a = static_cast<std::size_t>(N - i);
    const auto b = static_cast<std::size_t>(i);
    out[b] = std::sqrt(cmag2(re[a], im[a]) + cmag2(re[b], im[b])) / scale;
  }
}

double dblevel(double x, double range, std::int32_t scale) {
  if (x == 0) return 0;
  // The natural log over ln 10 gives 20 log10 x. dblevel(0.1, 100, 255): d = -20, so the level is
  // 80 * 255 / 100 = 204.
  const double d = 20 * std::log(x) / kLn10;
  if (d < -range) return 0;
  return (d + range) * scale / range;
}

}  // namespace sonavue

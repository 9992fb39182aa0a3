/*
 * Builds the analysis transforms of lossy codecs as one impulse response per line. prototype
 * expands the half-window table into the 512-tap polyphase lowpass. subbandKernels
 * cosine-modulates that filter for each band, and hybridLine runs a band's filter through the
 * sine-windowed 18-line MDCT. mp3Kernels then applies the alias-reduction butterflies, building
 * each unmixed line only once. mdctKernels turns any window into MDCT responses through a
 * one-period cosine table, and the window functions supply the sine, Kaiser-Bessel derived and
 * Vorbis shapes.
 */
#include "verdict/CodecTransforms.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <utility>
#include <numbers>

namespace sonavue {
namespace {

constexpr double kPi = std::numbers::pi;

// The first half of the polyphase synthesis window of the MPEG audio standard,
// in units of 2^-16 (its 512 values follow from these by symmetry).
constexpr std::array<int, 257> kHalfWindow = {
    0, -1, -1, -1, -1, -1, -1, -2, -2, -2, -2, -3, -3, -4, -4, -5, -5, -6, -7, -7, -8, -9, -10, -11, -13, -14,
    -16, -17, -19, -21, -24, -26, -29, -31, -35, -38, -41, -45, -49, -53, -58, -63, -68, -73, -79, -85, -91,
    -97, -104, -111, -117, -125, -132, -139, -147, -154, -161, -169, -176, -183, -190, -196, -202, -208, 213,
    218, 222, 225, 227, 228, 228, 227, 224, 221, 215, 208, 200, 189, 177, 163, 146, 127, 106, 83, 57, 29, -2,
    -36, -72, -111, -153, -197, -244, -294, -347, -401, -459, -519, -581, -645, -711, -779, -848, -919, -991,
    -1064, -1137, -1210, -1283, -1356, -1428, -1498, -1567, -1634, -1698, -1759, -1817, -1870, -1919, -1962,
    -2001, -2032, -2057, -2075, -2085, -2087, -2080, -2063, 2037, 2000, 1952, 1893, 1822, 1739, 1644, 1535,
    1414, 1280, 1131, 970, 794, 605, 402, 185, -45, -288, -545, -814, -1095, -1388, -1692, -2006, -2330, -2663,
    -3004, -3351, -3705, -4063, -4425, -4788, -5153, -5517, -5879, -6237, -6589, -6935, -7271, -7597, -7910,
    -8209, -8491, -8755, -8998, -9219, -9416, -9585, -9727, -9838, -9916, -9959, -9966, -9935, -9863, -9750,
    -9592, -9389, -9139, -8840, -8492, -8092, -7640, -7134, 6574, 5959, 5288, 4561, 3776, 2935, 2037, 1082, 70,
    -998, -2122, -3300, -4533, -5818, -7154, -8540, -9975, -11455, -12980, -14548, -16155, -17799, -19478,
    -21189, -22929, -24694, -26482, -28289, -30112, -31947, -33791, -35640, -37489, -39336, -41176, -43006,
    -44821, -46617, -48390, -50137, -51853, -53534, -55178, -56778, -58333, -59838, -61289, -62684, -64019,
    -65290, -66494, -67629, -68692, -69679, -70590, -71420, -72169, -72835, -73415, -73908, -74313, -74630,
    -74856, -74992, 75038
};

// The prototype lowpass of the polyphase filterbank, 512 taps.
std::array<double, 512> prototype() {
  std::array<double, 512> window{};
  for (int i = 0; i <= 256; ++i) {
    const double v = kHalfWindow[static_cast<std::size_t>(i)] / 65536.0;
    window[static_cast<std::size_t>(i)] = v;
    // The loop mirrors about index 256 and flips the sign except at multiples of 64: for example,
    // i = 1 writes -v to index 511.
    if (i != 0) window[static_cast<std::size_t>(512 - i)] = i % 64 != 0 ? -v : v;
  }
  for (int i = 0; i < 512; ++i) {
    // Every odd block of 64 is then negated: index 511 lies in block 7 and turns back to +v, while
    // index 1 in block 0 keeps v.
    if ((i / 64) % 2 == 1) window[static_cast<std::size_t>(i)] = -window[static_cast<std::size_t>(i)];
  }
  return window;
}

// The kernel of line `index` of subband `band` before the butterflies.
std::vector<double> hybridLine(const std::array<double, 512>& h, int band, int index) {
  std::array<double, 512> taps{};
  for (std::size_t t = 0; t < taps.size(); ++t) {
    // The cosine shifts the lowpass to the band's centre, and dividing by 32 scales it.
    taps[t] = h[t] / 32 * std::cos((2 * band + 1) * (static_cast<double>(t) - 16) * kPi / 64);
  }
  // Subband sample m reaches index 32 m + 511, so m = 35 needs index 1631, which takes 1632
  // entries.
  std::vector<double> kernel(kMp3KernelLength, 0.0);
  for (int m = 0; m < 36; ++m) {
    // The 18-line MDCT over 36 subband samples, sine-windowed; odd subbands have every odd sample inverted.
    double weight = std::cos(kPi / 72 * (2 * m + 1 + 18) * (2 * index + 1)) * std::sin(kPi / 36 * (m + 0.5));
    if (band % 2 == 1 && m % 2 == 1) weight = -weight;
    // Subband sample m reads the input x[32 m + 511 - t] through tap t of the band's filter.
    for (int t = 0; t < 512; ++t) kernel[static_cast<std::size_t>(32 * m + 511 - t)] += weight * taps[static_cast<std::size_t>(t)];
  }
  return kernel;
}

double besselI0(double x) {
  double sum = 1, term = 1;
  // Power series of I0: each term is the previous one times (x / 2k)^2, and the loop stops once a
  // term adds less than 1e-12 of the sum, or after 59 terms.
  for (int k = 1; k < 60; ++k) {
    term *= (x / (2 * k)) * (x / (2 * k));
    sum += term;
    if (term < 1e-12 * sum) break;
  }
  return sum;
}

}  // namespace

std::vector<std::vector<float>> mp3Kernels(const std::vector<int>& lines) {
  static constexpr std::array<double, 8> kAlias = {-0.6, -0.535, -0.33, -0.185, -0.095, -0.041, -0.0142, -0.0037};
  const std::array<double, 512> h = prototype();
  // Each line before the butterflies, made once: runs of lines share their partners.
  std::map<int, std::vector<double>> made;
  const auto unmixed = [&](int band, int index) -> const std::vector<double>& {
    // Lines are keyed by their line number; std::map nodes never move, so returned references stay
    // valid as more lines are added.
    auto [at, fresh] = made.try_emplace(band * 18 + index);
    if (fresh) at->second = hybridLine(h, band, index);
    return at->second;
  };
  std::vector<std::vector<float>> kernels;
  for (const int line : lines) {
    const int band = line / 18;
    const int index = line % 18;
    std::vector<double> kernel = unmixed(band, index);
    // The encoder's alias reduction mixes the 8 lines on either side of each subband border.
    const auto mix = [&](int j, const std::vector<double>& partner, double sign) {
      // Each coefficient c gives cs = 1 / sqrt(1 + c^2) and ca = c / sqrt(1 + c^2), so cs^2 + ca^2
      // = 1.
      const double norm = std::sqrt(1 + kAlias[static_cast<std::size_t>(j)] * kAlias[static_cast<std::size_t>(j)]);
      const double cs = 1 / norm;
      const double ca = kAlias[static_cast<std::size_t>(j)] / norm;
      for (std::size_t n = 0; n < kernel.size(); ++n) kernel[n] = kernel[n] * cs + sign * ca * partner[n];
    };
    // Indexes 10 to 17 pair with the band above: index 12 uses butterfly 5 with partner line (band
    // + 1) * 18 + 5. Indexes 0 to 7 pair with the band below, and 8, 9 and the outer edges of
    // bands 0 and 31 stay unmixed.
    if (index >= 10 && band < 31) mix(17 - index, unmixed(band + 1, 17 - index), 1);
    if (index <= 7 && band > 0) mix(index, unmixed(band - 1, 17 - index), -1);
    kernels.emplace_back(kernel.begin(), kernel.end());
  }
  return kernels;
}

std::vector<std::vector<float>> subbandKernels(const std::vector<int>& bands) {
  const std::array<double, 512> h = prototype();
  std::vector<std::vector<float>> kernels;
  for (const int band : bands) {
    // A subband sample reads x[start + 511 - t] through tap t.
    std::vector<float> kernel(512);
    for (int t = 0; t < 512; ++t) {
      kernel[static_cast<std::size_t>(511 - t)] =
          static_cast<float>(h[static_cast<std::size_t>(t)] / 32 * std::cos((2 * band + 1) * (t - 16) * kPi / 64));
    }
    kernels.push_back(std::move(kernel));
  }
  return kernels;
}

std::vector<std::vector<float>> mdctKernels(const std::vector<double>& window, const std::vector<int>& lines) {
  const auto length = static_cast<std::int64_t>(window.size());
  const std::int64_t half = length / 2;
  // A 2048-sample window gives 1024 lines, a scale of sqrt(2 / 1024) and a cosine table of 8192
  // entries.
  const double scale = std::sqrt(2.0 / static_cast<double>(half));
  // cos(pi / half * (n + 1/2 + half / 2) * (line + 1/2)) = cos(2 pi (2n + 1 + half)(2 line + 1) / (8 half)):
  // the 8 half values of one period, each computed once.
  const std::int64_t period = 8 * half;
  std::vector<double> cosine(static_cast<std::size_t>(period));
  for (std::int64_t i = 0; i < period; ++i) {
    cosine[static_cast<std::size_t>(i)] = std::cos(2 * kPi * static_cast<double>(i) / static_cast<double>(period));
  }
  std::vector<std::vector<float>> kernels;
  for (const int line : lines) {
    std::vector<float> kernel(window.size());
    for (std::int64_t n = 0; n < length; ++n) {
      // Reducing the integer angle modulo the period picks an exact table entry instead of taking
      // the cosine of a large argument.
      const std::int64_t angle = ((2 * n + 1 + half) * (2 * line + 1)) % period;
      kernel[static_cast<std::size_t>(n)] =
          static_cast<float>(scale * window[static_cast<std::size_t>(n)] * cosine[static_cast<std::size_t>(angle)]);
    }
    kernels.push_back(std::move(kernel));
  }
  return kernels;
}

std::vector<double> sineWindow(int length) {
  std::vector<double> w(static_cast<std::size_t>(length));
  // The window rises from near 0 to 1 at the centre and falls back symmetrically.
  for (int n = 0; n < length; ++n) w[static_cast<std::size_t>(n)] = std::sin(kPi * (n + 0.5) / length);
  return w;
}

std::vector<double> kbdWindow(int length, double alpha) {
  const int half = length / 2;
  std::vector<double> kaiser(static_cast<std::size_t>(half) + 1);
  for (int j = 0; j <= half; ++j) {
    // r runs from -1 at j = 0 to 1 at j = half, so the Kaiser values peak in the middle.
    const double r = 2.0 * j / half - 1;
    kaiser[static_cast<std::size_t>(j)] = besselI0(kPi * alpha * std::sqrt(1 - r * r));
  }
  double total = 0;
  for (const double k : kaiser) total += k;
  std::vector<double> w(static_cast<std::size_t>(length));
  double sum = 0;
  for (int n = 0; n < half; ++n) {
    sum += kaiser[static_cast<std::size_t>(n)];
    // Each first-half sample is the square root of the running Kaiser sum over the total, and the
    // second half mirrors it.
    w[static_cast<std::size_t>(n)] = std::sqrt(sum / total);
    w[static_cast<std::size_t>(length - 1 - n)] = w[static_cast<std::size_t>(n)];
  }
  return w;
}

std::vector<double> vorbisWindow(int length) {
  std::vector<double> w(static_cast<std::size_t>(length));
  for (int n = 0; n < length; ++n) {
    const double s = std::sin(kPi * (n + 0.5) / length);
    // The squared sine is passed through a second sine, which keeps the window between 0 and 1.
    w[static_cast<std::size_t>(n)] = std::sin(kPi / 2 * s * s);
  }
  return w;
}

}  // namespace sonavue

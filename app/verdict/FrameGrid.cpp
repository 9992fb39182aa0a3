#include "verdict/FrameGrid.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "verdict/CodecSignatures.h"
#include "verdict/CodecTransforms.h"
#include "verdict/Fftw.h"

namespace sonavue {
namespace {

// A coefficient this small (kernels scaled to unit energy, samples on the
// -1 .. +1 scale) is a quantised zero plus a 16-bit decoder's rounding noise.
constexpr float kNearZero = 8e-6f;
// A group of lines counts where one of them is this loud (-60 dB): there a
// coefficient of real content lies near zero only by chance.
constexpr float kActive = 1e-3f;
// The least baseline a contrast is taken against: offsets where nothing is
// near zero at all do not make any share look large.
constexpr double kLeastBaseline = 0.002;
// Frames of the grid each excerpt covers.
constexpr int kFramesMp3 = 8;
constexpr int kFramesMdct = 6;
constexpr int kFramesSubbands = 200;  // subband samples: as many as one transform holds
// Where the runs of lines begin, as shares of the Nyquist frequency.
constexpr std::array kRunsAt = {0.28, 0.45, 0.75, 0.85};
constexpr std::array kLowRunAt = {0.12};

std::vector<double> windowOf(GridTransform t, int length) {
  switch (t) {
    case GridTransform::MdctSine: return sineWindow(length);
    case GridTransform::MdctKbd4: return kbdWindow(length, 4);
    case GridTransform::MdctKbd5: return kbdWindow(length, 5);
    case GridTransform::MdctVorbis: return vorbisWindow(length);
    case GridTransform::Mp3Hybrid:
    case GridTransform::Subbands: break;
  }
  return {};
}

int framesOf(const GridSignature& s) {
  if (s.transform == GridTransform::Mp3Hybrid) return kFramesMp3;
  return s.transform == GridTransform::Subbands ? kFramesSubbands : kFramesMdct;
}

// The lines searched. The usual band: four runs of whole groups from the
// middle of the band up (6 to 19 kHz at 44.1 kHz), where music holds
// coefficients loud enough to count and encoders still quantise many of them
// to zero (the highest runs where they spend many bits: AAC at 256k and more,
// Vorbis at q10, AC-3, and sparse drum loops that leave few zeros lower down);
// for the subbands, every one up to 19 kHz. The low band: one run around
// 2.5 kHz, where quiet or sparse music still holds something when nothing
// above 6 kHz does. The same for every file, so that their kernels are
// transformed once.
std::vector<int> linesOf(const GridSignature& s, GridBand band) {
  std::vector<int> lines;
  if (s.transform == GridTransform::Subbands) {
    if (band == GridBand::Usual) {
      for (int b = 2; b < 28; ++b) lines.push_back(b);
    }
    return lines;
  }
  const int run = s.transform == GridTransform::Mp3Hybrid ? 18 : 16;
  const auto runs = band == GridBand::Usual ? std::span<const double>(kRunsAt) : std::span<const double>(kLowRunAt);
  for (const double at : runs) {
    const int first = static_cast<int>(at * s.lines) / run * run;
    for (int l = first; l < first + run; ++l) lines.push_back(l);
  }
  return lines;
}

// Each line's kernel at unit energy, transformed and conjugated: multiplied
// by an excerpt's transform, it gives the line's coefficient at every offset.
std::vector<std::vector<std::complex<float>>> kernelSpectra(const GridSignature& signature, GridBand band) {
  const std::vector<int> lines = linesOf(signature, band);
  const std::vector<std::vector<float>> kernels =
      signature.transform == GridTransform::Mp3Hybrid  ? mp3Kernels(lines)
      : signature.transform == GridTransform::Subbands ? subbandKernels(lines)
                                                       : mdctKernels(windowOf(signature.transform, signature.kernelLength), lines);
  const std::size_t size = gridFftSize(signature);
  RealFft fft(size);
  std::vector<std::vector<std::complex<float>>> spectra;
  for (const std::vector<float>& kernel : kernels) {
    double energy = 0;
    for (const float k : kernel) energy += static_cast<double>(k) * k;
    const auto unit = static_cast<float>(1 / std::sqrt(energy));
    float* padded = fft.signal();
    std::fill(padded, padded + size, 0.0f);
    for (std::size_t n = 0; n < kernel.size(); ++n) padded[n] = kernel[n] * unit;
    fft.forward();
    std::vector<std::complex<float>> spectrum(fft.bins(), fft.bins() + size / 2 + 1);
    for (auto& bin : spectrum) bin = std::conj(bin);
    spectra.push_back(std::move(spectrum));
  }
  return spectra;
}

// The two loops that run once per pair of lines, where the search spends
// most of its own time: built for the wider vectors too, chosen when the
// process starts by what the processor has. Not under ThreadSanitizer, whose
// instrumented choosing runs before its runtime is there.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__SANITIZE_THREAD__)
#define SONAVUE_WIDE_VECTORS [[gnu::target_clones("avx2", "default")]]
#else
#define SONAVUE_WIDE_VECTORS
#endif

// Bin k's products of the excerpt's transform `a` with two kernels' `b` and `c`.
struct BinProducts {
  float pr, pi, qr, qi;
};
[[gnu::always_inline]] inline BinProducts productsAt(const float* a, const float* b, const float* c, std::size_t k) {
  return {a[k] * b[k] - a[k + 1] * b[k + 1], a[k] * b[k + 1] + a[k + 1] * b[k], a[k] * c[k] - a[k + 1] * c[k + 1],
          a[k] * c[k + 1] + a[k + 1] * c[k]};
}

// The products with the first kernel as real, the second as imaginary part,
// extended to every bin of `z` (interleaved floats, so that the compiler keeps
// them in vector registers): the bins up to the middle, then their mirror
// images above it, in two loops without a branch, which vectorise.
SONAVUE_WIDE_VECTORS
void pairProducts(const float* a, const float* b, const float* c, float* z, std::size_t bins, std::size_t size) {
  for (std::size_t k = 0; k < 2 * bins; k += 2) {
    const BinProducts p = productsAt(a, b, c, k);
    z[k] = p.pr - p.qi;
    z[k + 1] = p.pi + p.qr;
  }
  float* mirror = z + 2 * size;
  for (std::size_t k = 2; k < 2 * (bins - 1); k += 2) {
    const BinProducts p = productsAt(a, b, c, k);
    mirror[-static_cast<std::ptrdiff_t>(k)] = p.pr + p.qi;
    mirror[1 - static_cast<std::ptrdiff_t>(k)] = p.qr - p.pi;
  }
}

// Offset by offset, the louder of the two lines' coefficients into `loud`
// and how many of them are near zero into `zero`.
SONAVUE_WIDE_VECTORS
void tallyOffsets(const float* z, float* loud, std::uint8_t* zero, std::size_t offsets, float nearZero) {
  for (std::size_t o = 0; o < offsets; ++o) {
    const float m = std::fabs(z[2 * o]);
    const float n = std::fabs(z[2 * o + 1]);
    loud[o] = std::max(loud[o], std::max(m, n));
    zero[o] = static_cast<std::uint8_t>(zero[o] + (m < nearZero ? 1 : 0) + (n < nearZero ? 1 : 0));
  }
}

#undef SONAVUE_WIDE_VECTORS

}  // namespace

std::size_t gridExcerptLength(const GridSignature& signature) {
  return static_cast<std::size_t>(signature.period) * static_cast<std::size_t>(framesOf(signature)) +
         static_cast<std::size_t>(signature.kernelLength);
}

std::size_t gridFftSize(const GridSignature& signature) {
  std::size_t size = 1;
  while (size < gridExcerptLength(signature)) size *= 2;
  return size;
}

double GridScore::contrast() const { return share / std::max(baseline, kLeastBaseline); }

double GridScore::significance() const {
  const double c = contrast();
  if (nearZeros <= 0 || c <= 1) return 0;
  const double expected = nearZeros / c;
  return (nearZeros - expected) / std::sqrt(expected);
}

GridCounts& GridCounts::operator+=(const GridCounts& other) {
  if (nearZeros.empty()) return *this = other;
  for (std::size_t p = 0; p < nearZeros.size() && p < other.nearZeros.size(); ++p) {
    nearZeros[p] += other.nearZeros[p];
    active[p] += other.active[p];
  }
  return *this;
}

GridScore bestOffset(const GridCounts& counts) {
  GridScore result;
  const std::size_t period = counts.nearZeros.size();
  if (period == 0) return result;
  std::vector<double> share(period, 0.0);
  for (std::size_t p = 0; p < period; ++p) share[p] = counts.active[p] > 0 ? counts.nearZeros[p] / counts.active[p] : 0;
  const auto best = static_cast<std::size_t>(std::max_element(share.begin(), share.end()) - share.begin());
  result.phase = static_cast<int>(best);
  result.share = share[best];
  result.nearZeros = static_cast<int>(counts.nearZeros[best]);
  std::nth_element(share.begin(), share.begin() + static_cast<std::ptrdiff_t>(period / 2), share.end());
  result.baseline = share[period / 2];
  return result;
}

GridSearch::GridSearch(const GridSignature& signature, const std::vector<std::vector<std::complex<float>>>& kernels,
                       RealFft& fft)
    : signature_(signature),
      fft_(fft),
      frames_(framesOf(signature)),
      kernels_(kernels) {}

const std::vector<std::vector<std::complex<float>>>& GridSearch::kernelsOf(const GridSignature& signature,
                                                                          GridBand band) {
  // Made once, on first use, and never changed: every search of the process shares them.
  using Kernels = std::vector<std::vector<std::complex<float>>>;
  static const std::array<std::vector<Kernels>, 2> all = [] {
    std::array<std::vector<Kernels>, 2> made;
    for (const GridBand b : {GridBand::Usual, GridBand::Low}) {
      for (const GridSignature& s : kGridSignatures) made[static_cast<std::size_t>(b)].push_back(kernelSpectra(s, b));
    }
    return made;
  }();
  for (std::size_t i = 0; i < kGridSignatures.size(); ++i) {
    if (&kGridSignatures[i] == &signature) return all[static_cast<std::size_t>(band)][i];
  }
  static const Kernels none;
  return none;
}

std::size_t GridSearch::excerptLength() const { return gridExcerptLength(signature_); }

GridCounts GridSearch::count(const GridExcerpt& excerpt, Channels channels) const {
  RealFft& fft = fft_;
  const std::size_t size = fft.size();
  const std::size_t bins = size / 2 + 1;
  const auto period = static_cast<std::size_t>(signature_.period);
  const std::size_t offsets = period * static_cast<std::size_t>(frames_);
  const auto group = static_cast<std::size_t>(signature_.groupLines);
  const std::size_t lineCount = kernels_.size();
  const std::size_t groups = lineCount / group;
  std::vector<double> near(period, 0.0), active(period, 0.0);
  std::vector<std::complex<float>> spectrum(bins);
  // Per group and offset: its loudest line and its near-zeros, line by line in order.
  std::vector<float> loudest(groups * offsets);
  std::vector<std::uint8_t> zeros(groups * offsets);
  // The inverse transform leaves every value `size` times too large: the thresholds are scaled instead.
  const float nearZero = kNearZero * static_cast<float>(size);
  const float loudEnough = kActive * static_cast<float>(size);
  for (const std::vector<float>* channel : {&excerpt.mid, &excerpt.side}) {
    const bool wanted = channel == &excerpt.mid ? channels != Channels::Side : channels != Channels::Mid;
    if (!wanted || channel->size() < excerptLength()) continue;
    float* signal = fft.signal();
    std::fill(signal, signal + size, 0.0f);
    std::copy_n(channel->begin(), std::min(size, channel->size()), signal);
    fft.forward();
    std::copy_n(fft.bins(), bins, spectrum.begin());
    std::fill(loudest.begin(), loudest.end(), 0.0f);
    std::fill(zeros.begin(), zeros.end(), std::uint8_t{0});
    // Two lines at a time (groups hold an even number of lines), through one inverse transform.
    const float* a = reinterpret_cast<const float*>(spectrum.data());
    float* z = reinterpret_cast<float*>(fft.pair());
    const float* lines = reinterpret_cast<const float*>(fft.pairSignals());
    for (std::size_t j = 0; j + 1 < groups * group; j += 2) {
      const float* b = reinterpret_cast<const float*>(kernels_[j].data());
      const float* c = reinterpret_cast<const float*>(kernels_[j + 1].data());
      pairProducts(a, b, c, z, bins, size);
      fft.inversePair();
      tallyOffsets(lines, loudest.data() + (j / group) * offsets, zeros.data() + (j / group) * offsets, offsets, nearZero);
    }
    for (std::size_t g = 0; g < groups; ++g) {
      for (std::size_t frame = 0; frame < offsets; frame += period) {
        const float* loud = loudest.data() + g * offsets + frame;
        const std::uint8_t* zero = zeros.data() + g * offsets + frame;
        for (std::size_t p = 0; p < period; ++p) {
          if (loud[p] <= loudEnough) continue;
          near[p] += zero[p];
          active[p] += static_cast<double>(group);
        }
      }
    }
  }
  // Offsets of the excerpt as offsets of the file.
  GridCounts counts;
  counts.nearZeros.assign(period, 0.0);
  counts.active.assign(period, 0.0);
  const auto shift = static_cast<std::size_t>(excerpt.start % static_cast<std::int64_t>(period));
  for (std::size_t p = 0; p < period; ++p) {
    counts.nearZeros[(p + shift) % period] = near[p];
    counts.active[(p + shift) % period] = active[p];
  }
  return counts;
}

}  // namespace sonavue

/*
 * Checks the FFT helpers against their definitions: the periodic Hann window, the forward
 * transform with and without division by n, and a run with cached tables that must match bit for
 * bit. It also checks the magnitude and decibel-level mapping that the spectrogram uses.
 */
#include "analysis/Fft.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

namespace sonavue {
namespace {

TEST(ModFF, HannIsPeriodic) {
  EXPECT_EQ(hann(256, 0), 0.0);
  EXPECT_NEAR(hann(256, 64), 0.5, 1e-15);
  EXPECT_EQ(hann(256, 128), 1.0);
  // Periodic Hann is 0.5 × (1 − cos(2πi/256)); at 255 that is about 0.00015, where a symmetric
  // window would give 0.
  EXPECT_NEAR(hann(256, 255), 0.00015, 0.00001);
}

TEST(ModFF, NormalisedTransformMatchesTheDefinition) {
  constexpr int n = 64;
  std::vector<double> re(n), im(n);
  for (int i = 0; i < n; ++i) {
    re[static_cast<std::size_t>(i)] = std::sin(0.3 * i) + 0.25 * (i % 7);
    im[static_cast<std::size_t>(i)] = 0.1 * i - 2;
  }
  const auto xr = re;
  const auto xi = im;
  fft(re, im, n, true);
  for (int k = 0; k < n; ++k) {
    std::complex<double> sum;
    for (int t = 0; t < n; ++t) {
      sum += std::complex<double>(xr[static_cast<std::size_t>(t)], xi[static_cast<std::size_t>(t)]) *
             std::polar(1.0, -2 * M_PI * k * t / n);
    }
    // The normalised transform equals the direct sum over all 64 inputs divided by n.
    EXPECT_NEAR(re[static_cast<std::size_t>(k)], sum.real() / n, 1e-12) << k;
    EXPECT_NEAR(im[static_cast<std::size_t>(k)], sum.imag() / n, 1e-12) << k;
  }
}

TEST(ModFF, UnnormalisedImpulseIsFlat) {
  std::vector<double> re(16, 0.0), im(16, 0.0);
  re[0] = 1;
  // Without normalisation, a unit impulse gives exactly 1 in every bin.
  fft(re, im, 16, false);
  for (int k = 0; k < 16; ++k) {
    EXPECT_EQ(re[static_cast<std::size_t>(k)], 1.0);
    EXPECT_EQ(im[static_cast<std::size_t>(k)], 0.0);
  }
}

TEST(ModFF, PrebuiltTablesGiveTheSameBits) {
  std::vector<double> a(256), b(256), ia(256, 0.0), ib(256, 0.0);
  for (int i = 0; i < 256; ++i) a[static_cast<std::size_t>(i)] = b[static_cast<std::size_t>(i)] = std::cos(i * 0.77) * hann(256, i);
  fft(a, ia, 256, true);
  fft(b, ib, 256, true, makeFftTables(256, true));
  EXPECT_EQ(a, b);
  EXPECT_EQ(ia, ib);
}

TEST(ModFF, FullScaleSineCentredOnABinIsMinusThreeDecibels) {
  constexpr int n = 256;
  constexpr int bin = 20;
  std::vector<double> re(n), im(n, 0.0), mag(n / 2);
  for (int i = 0; i < n; ++i) re[static_cast<std::size_t>(i)] = hann(n, i) * std::sin(2 * M_PI * bin * i / n);
  fft(re, im, n, true);
  magspec(re, im, n, 0.5, mag);
  EXPECT_NEAR(mag[bin], 0.707, 0.001);
  // 0.707 is −3 dB; on a 100 dB range mapped to 255, (100 − 3.01) / 100 × 255 ≈ 247.3.
  EXPECT_NEAR(dblevel(mag[bin], 100, 255), 247.3, 0.1);

  std::vector<double> zre(n, 0.0), zim(n, 0.0), zmag(n / 2);
  fft(zre, zim, n, true);
  magspec(zre, zim, n, 0.5, zmag);
  for (double m : zmag) EXPECT_EQ(dblevel(m, 100, 255), 0.0);
}

TEST(ModFF, DblevelIsLinearInDecibels) {
  EXPECT_EQ(dblevel(0, 100, 255), 0.0);
  EXPECT_EQ(dblevel(1, 100, 255), 255.0);
  EXPECT_EQ(dblevel(0.99e-5, 100, 255), 0.0);
  // 0.1 is −20 dB, so 80 / 100 × 255 = 204. Anything under −100 dB, like 0.99e-5, clamps to 0.
  EXPECT_NEAR(dblevel(0.1, 100, 255), 204.0, 1e-9);
  // cmag2 is the squared magnitude: 3² + 4² = 25.
  EXPECT_EQ(cmag2(3, 4), 25.0);
}

}  // namespace
}  // namespace sonavue

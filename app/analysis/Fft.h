#pragma once
// The numeric kernel of the spectrogram (the design's modFF): the Hann window, an in-place radix-2
// FFT, the one-sided magnitude spectrum and the decibel display level. The
// order of operations is fixed so that levels are reproducible to the bit.
#include <cstdint>
#include <vector>

namespace sonavue {

inline constexpr double kTwoPi = 6.28318530717958;
inline constexpr double kLn10 = 2.30258509299405;

// 0.5 - 0.5 cos(2 pi i / N): the periodic Hann window.
double hann(std::int32_t N, std::int32_t i);

// The cosine and signed sine tables that fft uses, for one N and direction.
struct FftTables {
  std::int32_t n = 0;
  bool normalise = false;
  std::vector<double> cosine;
  std::vector<double> sine;
};
FftTables makeFftTables(std::int32_t N, bool normalise);

// Replaces re/im (indices 0 .. N-1, N a power of two) by their transform:
// with normalise, (1/N) sum x(n) e^(-2 pi i k n / N); without, the unscaled
// sum with e^(+2 pi i k n / N).
void fft(std::vector<double>& re, std::vector<double>& im, std::int32_t N, bool normalise);
// The same with tables built beforehand (identical values, built once).
void fft(std::vector<double>& re, std::vector<double>& im, std::int32_t N, bool normalise, const FftTables& tables);

// Inline: they run for every point of every frame.
inline double cmag2(double a, double b) { return a * a + b * b; }
inline void swapv(double& a, double& b) {
  const double t = a;
  a = b;
  b = t;
}

// out(0) = |X(0)|; out(i) = sqrt(|X(N-i)|^2 + |X(i)|^2) / scale for i = 1 .. N/2-1.
void magspec(const std::vector<double>& re, const std::vector<double>& im, std::int32_t N, double scale,
             std::vector<double>& out);

// A magnitude as a level linear in decibels: -range dB gives 0, 0 dB gives
// scale. 0 for a magnitude of 0 or below -range dB.
double dblevel(double x, double range, std::int32_t scale);

}  // namespace sonavue

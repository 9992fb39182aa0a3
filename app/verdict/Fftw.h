#pragma once
// Fast Fourier transforms through FFTW for the verdict, which transforms far
// more than the picture does: every segment's frames, and for the frame grid
// search an excerpt once per coefficient line. (The picture's transform, the
// design's, stays as it is.) The data lives in each object's own aligned
// buffers, transformed out of place (an in-place plan copies through a buffer
// on the way): one object serves one thread at a time.
#include <complex>
#include <cstddef>
#include <memory>

namespace sonavue {

// Real signals in single precision: correlations of excerpts with kernels.
class RealFft {
 public:
  // `size`: a power of two.
  explicit RealFft(std::size_t size);
  ~RealFft();
  RealFft(const RealFft&) = delete;
  RealFft& operator=(const RealFft&) = delete;

  std::size_t size() const { return size_; }
  float* signal();                  // size values
  std::complex<float>* bins();      // size/2 + 1 values
  void forward();                   // bins() becomes the transform of signal()
  // Two real signals' inverse transforms for the price of one: pair() filled
  // with one spectrum plus i times the other (each extended to all size bins as
  // a real signal's is), pairSignals() holds the first signal as its real parts
  // and the second as its imaginary parts, scaled by size.
  std::complex<float>* pair();      // size values
  void inversePair();
  const std::complex<float>* pairSignals() const;

 private:
  struct Plans;
  std::size_t size_;
  std::unique_ptr<Plans> plans_;
};

// Complex signals in double precision: two real channels at once (one as the
// real part, one as the imaginary), where levels far below the 16-bit floor count.
class ComplexFft {
 public:
  explicit ComplexFft(std::size_t size);
  ~ComplexFft();
  ComplexFft(const ComplexFft&) = delete;
  ComplexFft& operator=(const ComplexFft&) = delete;

  std::size_t size() const { return size_; }
  std::complex<double>* input();    // size values
  const std::complex<double>* output() const;  // their transform, after forward()
  void forward();                   // sum x(n) e^(-2 pi i k n / N), unscaled

 private:
  struct Plan;
  std::size_t size_;
  std::unique_ptr<Plan> plan_;
};

}  // namespace sonavue

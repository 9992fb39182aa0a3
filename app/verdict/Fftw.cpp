/*
 * Wraps FFTW plans and their aligned buffers behind RealFft and ComplexFft. Each object builds a
 * private Plans or Plan struct in its constructor, which allocates the buffers and then plans over
 * those exact pointers. Callers fill signal(), pair() or input(), call the matching execute
 * method, and then read bins(), pairSignals() or output(). Both precisions' planners are made
 * thread-safe once, before any plan exists.
 */
#include "verdict/Fftw.h"

#include <fftw3.h>

#include <mutex>

namespace sonavue {
namespace {

// FFTW's planners are not thread-safe by themselves; made so once, before the first plan.
void planSafely() {
  static std::once_flag once;
  // std::call_once runs this lambda a single time even when two constructors race. It covers both
  // precisions because RealFft plans in float and ComplexFft in double.
  std::call_once(once, [] {
    fftwf_make_planner_thread_safe();
    fftw_make_planner_thread_safe();
  });
}

}  // namespace

struct RealFft::Plans {
  explicit Plans(std::size_t size)
      : real(fftwf_alloc_real(size)),
        bins(fftwf_alloc_complex(size / 2 + 1)),
        pair(fftwf_alloc_complex(size)),
        signals(fftwf_alloc_complex(size)) {
    planSafely();
    const int n = static_cast<int>(size);
    // FFTW_ESTIMATE plans without trial runs, so planning leaves the buffers' contents alone. Each
    // plan is tied to these buffers and reads and writes only them.
    forward = fftwf_plan_dft_r2c_1d(n, real, bins, FFTW_ESTIMATE);
    // A full complex inverse of size points, so pair and signals hold size values rather than
    // size/2 + 1.
    inversePair = fftwf_plan_dft_1d(n, pair, signals, FFTW_BACKWARD, FFTW_ESTIMATE);
  }
  // Plans are destroyed before the buffers they point into are freed.
  ~Plans() {
    fftwf_destroy_plan(forward);
    fftwf_destroy_plan(inversePair);
    fftwf_free(real);
    fftwf_free(bins);
    fftwf_free(pair);
    fftwf_free(signals);
  }
  // A copy would free the same buffers and plans twice.
  Plans(const Plans&) = delete;
  Plans& operator=(const Plans&) = delete;

  float* real;
  fftwf_complex* bins;
  fftwf_complex* pair;
  fftwf_complex* signals;
  fftwf_plan forward = nullptr;
  fftwf_plan inversePair = nullptr;
};

RealFft::RealFft(std::size_t size) : size_(size), plans_(std::make_unique<Plans>(size)) {}
RealFft::~RealFft() = default;
float* RealFft::signal() { return plans_->real; }
// fftwf_complex is two floats, laid out as std::complex<float> is.
std::complex<float>* RealFft::bins() { return reinterpret_cast<std::complex<float>*>(plans_->bins); }
void RealFft::forward() { fftwf_execute(plans_->forward); }
std::complex<float>* RealFft::pair() { return reinterpret_cast<std::complex<float>*>(plans_->pair); }
void RealFft::inversePair() { fftwf_execute(plans_->inversePair); }
const std::complex<float>* RealFft::pairSignals() const {
  return reinterpret_cast<const std::complex<float>*>(plans_->signals);
}

// Out of place: an in-place plan copies through a buffer on the way (a quarter of its time).
struct ComplexFft::Plan {
  explicit Plan(std::size_t size) : in(fftw_alloc_complex(size)), out(fftw_alloc_complex(size)) {
    planSafely();
    forward = fftw_plan_dft_1d(static_cast<int>(size), in, out, FFTW_FORWARD, FFTW_ESTIMATE);
  }
  ~Plan() {
    fftw_destroy_plan(forward);
    fftw_free(in);
    fftw_free(out);
  }
  Plan(const Plan&) = delete;
  Plan& operator=(const Plan&) = delete;

  fftw_complex* in;
  fftw_complex* out;
  fftw_plan forward = nullptr;
};

ComplexFft::ComplexFft(std::size_t size) : size_(size), plan_(std::make_unique<Plan>(size)) {}
ComplexFft::~ComplexFft() = default;
std::complex<double>* ComplexFft::input() { return reinterpret_cast<std::complex<double>*>(plan_->in); }
const std::complex<double>* ComplexFft::output() const {
  return reinterpret_cast<const std::complex<double>*>(plan_->out);
}
void ComplexFft::forward() { fftw_execute(plan_->forward); }

}  // namespace sonavue

#pragma once
// The frame grid a lossy codec leaves in the audio it decodes to. An encoder
// transforms each frame, quantises the coefficients (many to exactly zero)
// and the decoder transforms them back; the same transform applied again at
// the frame's own offset gives those coefficients back, zeros and all, while
// at every other offset, and in audio that never went through the codec, the
// near-zero coefficients are rare. The search tries every offset of one frame
// period at once (each coefficient line is a correlation with its kernel,
// computed through the FFT) and counts, offset by offset, the near-zero
// coefficients in bands that hold something.
#include <complex>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace sonavue {

enum class GridTransform { Mp3Hybrid, MdctSine, MdctKbd4, MdctKbd5, MdctVorbis, Subbands };

struct GridSignature {
  std::string_view codec;     // the codec's name as the verdict gives it
  GridTransform transform;
  int period;                 // samples from one frame to the next
  int lines;                  // coefficient lines of a frame
  int kernelLength;           // samples a frame's transform reads
  int groupLines;             // lines judged together: a group counts when one of them is loud
  bool sameGridThroughout;    // false where block switching moves the grid (Vorbis)
  int belowRate = 0;          // searched only in audio at rates below this (0: at any)
  int blockHop = 0;           // where the grid moves, its frames still start on multiples of this
                              // from the stream's start (0: not known)
};

// A stretch of the audio to search, as mid and side (side empty for mono).
struct GridExcerpt {
  std::int64_t start = 0;  // its first sample in the file
  std::vector<float> mid;
  std::vector<float> side;
};

// What excerpts show, offset by offset: the offsets are the file's sample
// indices modulo the period, so that excerpts of one grid add up.
struct GridCounts {
  std::vector<double> nearZeros;  // near-zero coefficients among the active ones
  std::vector<double> active;     // coefficients in groups that hold something
  GridCounts& operator+=(const GridCounts& other);
};

// The offset that stands out.
struct GridScore {
  int phase = 0;          // the best offset
  double share = 0;       // near-zero share among active coefficients there
  double baseline = 0;    // the median share over all offsets
  int nearZeros = 0;      // near-zero coefficients counted at the best offset
  double contrast() const;
  // How far the near-zeros at the best offset stand above what the other
  // offsets' rate would give there by chance, in standard deviations of that
  // count: (K - K/c) / sqrt(K/c) for K near-zeros at contrast c.
  double significance() const;
};
GridScore bestOffset(const GridCounts& counts);

class RealFft;

// The samples an excerpt of `signature` holds, and the size of the transform
// its search uses: the least power of two that holds the excerpt.
std::size_t gridExcerptLength(const GridSignature& signature);
std::size_t gridFftSize(const GridSignature& signature);

// The lines a search reads: the usual band, or a low one for music that holds
// nothing loud enough higher up.
enum class GridBand { Usual, Low };

class GridSearch {
 public:
  // `signature`: one of kGridSignatures; `fft`: a transform of
  // gridFftSize(signature) points, the search's working space.
  GridSearch(const GridSignature& signature, RealFft& fft, GridBand band = GridBand::Usual)
      : GridSearch(signature, kernelsOf(signature, band), fft) {}
  GridSearch(const GridSearch&) = delete;
  GridSearch& operator=(const GridSearch&) = delete;

  // The samples an excerpt must hold.
  std::size_t excerptLength() const;
  // Mid, side or both (a codec coding mid and side quantises both); the
  // counts of mid and of side add up to those of both.
  enum class Channels { Mid, Side, Both };
  GridCounts count(const GridExcerpt& excerpt, Channels channels) const;

 private:
  GridSearch(const GridSignature& signature, const std::vector<std::vector<std::complex<float>>>& kernels, RealFft& fft);
  static const std::vector<std::vector<std::complex<float>>>& kernelsOf(const GridSignature& signature, GridBand band);

  const GridSignature& signature_;
  RealFft& fft_;
  int frames_ = 0;
  const std::vector<std::vector<std::complex<float>>>& kernels_;  // each line's, transformed and conjugated
};

}  // namespace sonavue

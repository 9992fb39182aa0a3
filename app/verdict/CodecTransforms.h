#pragma once
// The analysis transforms of the lossy codecs, as one impulse response per
// coefficient line: convolving the audio with a line's response gives that
// line's coefficient for a frame starting at every sample at once, which is
// how the frame grid search tries every offset.
#include <vector>

namespace sonavue {

// MP3 (MPEG-1 Layer III) long blocks: the 32-band polyphase analysis, the
// 18-line MDCT with its sine window, and the alias-reduction butterflies, in
// the encoder's direction. Line = subband * 18 + index; 1632 samples long.
inline constexpr int kMp3Lines = 576;
inline constexpr int kMp3KernelLength = 35 * 32 + 512;
std::vector<std::vector<float>> mp3Kernels(const std::vector<int>& lines);

// MPEG audio's 32-band polyphase analysis alone, as MP2 and Musepack quantise
// its subband samples. Line = subband; 512 samples long.
std::vector<std::vector<float>> subbandKernels(const std::vector<int>& bands);

// The MDCT of `window.size() / 2` lines over `window.size()` samples (AAC and
// Vorbis long blocks, each with its own window).
std::vector<std::vector<float>> mdctKernels(const std::vector<double>& window, const std::vector<int>& lines);

std::vector<double> sineWindow(int length);
std::vector<double> kbdWindow(int length, double alpha);  // Kaiser-Bessel derived
std::vector<double> vorbisWindow(int length);

}  // namespace sonavue

#pragma once
// What each lossy codec leaves in the audio it decodes to: the lowpass its
// encoders keep at each bitrate, and the frame grid of its transform. The
// evidence finders look for these; the presenters name them.
#include <string_view>

namespace sonavue {

// The bitrate class a lowpass alone suggests, from the lowest to the highest.
enum class LowpassClass { Below64, Around96To112, Around128, Around160, Around192, HighRate };
LowpassClass lowpassClassOf(double cutoffHz);

// The lowest cutoff an encoder of `codec` (its own name: "MP3", "Opus", "AAC LC", ...)
// leaves at `kbps` when it had the full band to work on; 0 when any is possible.
double expectedCutoffHz(std::string_view codec, double kbps);

}  // namespace sonavue

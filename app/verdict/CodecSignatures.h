#pragma once
// What each lossy codec leaves in the audio it decodes to: the lowpass its
// encoders keep at each bitrate, and the frame grid of its transform. The
// evidence finders look for these; the presenters name them.
#include <array>
#include <string_view>

#include "verdict/FrameGrid.h"

namespace sonavue {

// The frame grids searched for, in the order they are tried: the 32 subbands
// of the MPEG polyphase filterbank, whose samples MP2 and Musepack quantise
// (cheap to search, so first); MP3's hybrid filterbank (576 lines a granule),
// AAC's MDCT of 1024 lines with either of its windows, and Vorbis's long
// blocks (block switching moves its grid, so each excerpt is searched alone;
// libvorbis makes them 1024 samples long below 32 kHz, 2048 above; above, with
// short blocks of 256, every block starts on a multiple of 64 samples).
inline constexpr std::array kGridSignatures = {
    GridSignature{"MP2 or Musepack", GridTransform::Subbands, 32, 32, 512, 4, true},
    GridSignature{"MP3", GridTransform::Mp3Hybrid, 576, 576, 1632, 6, true},
    GridSignature{"AAC", GridTransform::MdctKbd4, 1024, 1024, 2048, 16, true},
    GridSignature{"AAC", GridTransform::MdctSine, 1024, 1024, 2048, 16, true},
    GridSignature{"Vorbis", GridTransform::MdctVorbis, 1024, 1024, 2048, 16, false, 0, 64},
    GridSignature{"Vorbis", GridTransform::MdctVorbis, 512, 512, 1024, 16, false, 32000},
    GridSignature{"AC-3", GridTransform::MdctKbd5, 256, 256, 512, 16, true},
};

// The bitrate class a lowpass alone suggests, from the lowest to the highest.
enum class LowpassClass { Below64, Around96To112, Around128, Around160, Around192, HighRate };
LowpassClass lowpassClassOf(double cutoffHz);

// The lowest cutoff an encoder of `codec` (its own name: "MP3", "Opus", "AAC LC", ...)
// leaves at `kbps` when it had the full band to work on; 0 when any is possible.
double expectedCutoffHz(std::string_view codec, double kbps);

}  // namespace sonavue

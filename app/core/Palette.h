#pragma once
// The 255 colours of the spectrogram's levels (the analysis builds them).
#include <array>

#include "platform/PictureBuffer.h"

namespace sonavue {

inline constexpr int kPaletteSize = 255;
using Palette = std::array<Colour, kPaletteSize>;

}  // namespace sonavue

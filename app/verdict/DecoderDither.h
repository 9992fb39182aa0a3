#pragma once
// A decoder's own noise-shaped dither, left in every 16-bit file it writes.
// opusdec's (opus-tools) rises from 14 kHz to a flat top some 22 dB over
// 16-bit rounding noise (at 48 kHz a kilohertz higher and a decibel lower),
// the same curve in every file, under music or not; mastering dithers are
// shaped otherwise. Where the file's steady floor follows that curve band by
// band, the file came out of opusdec: it was decoded from Opus.
#include "verdict/FileFloor.h"

namespace sonavue {

// `binHz`: the floor's bin width; `rate`: the file's; `usedBits`: the bits its samples use.
bool showsOpusdecDither(const FileFloor& floor, double binHz, double rate, int usedBits);

}  // namespace sonavue

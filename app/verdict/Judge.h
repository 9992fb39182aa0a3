#pragma once
// Whether a file's content went through a lossy encoder: the file is cut into
// segments, each segment's spectrum says where its content ends and how (a
// lossy encoder's lowpass is a wall with nothing above it, a recording has
// content or its own noise to the top), and the segments weigh in by how much
// they can show, so that a quiet intro or a single loud bar does not decide.
// Computed from the decoded audio already in memory.
#include <vector>

#include "core/DecodedAudio.h"
#include "core/FileInfo.h"
#include "core/Formats.h"
#include "core/Verdict.h"
#include "verdict/SegmentSpectrum.h"

namespace sonavue {

// How far the verdict looks: at everything, or at the spectrum alone, without
// the frame grid search (most of a full-band file's verdict). Where the
// spectrum settles the file (its own lossy codec, a clear lowpass) the two
// give the same verdict: the search runs only where it leaves the question open.
enum class Evidence { All, SpectrumAlone };

// `format` (its row in the table of formats; null: unknown) and `info` say
// what the file itself is: a lossy format names its own codec, and an MP3's
// LAME tag adds the cross-check (a lowpass far above where the content ends
// means it was made from lossy material).
//
// `spectra`, where given, keeps the segments' spectra for a later judgement on
// audio that holds these segments among others (the quick verdict's first
// windows, then all of them): on the way in, a spectrum it holds for a segment
// (same count, not empty) is taken as that segment's; on the way out, it holds
// every segment's.
Verdict judge(const DecodedAudio& audio, const AudioFormat* format, const FileInfo& info,
              Evidence looked = Evidence::All, std::vector<SegmentSpectrum>* spectra = nullptr);

}  // namespace sonavue

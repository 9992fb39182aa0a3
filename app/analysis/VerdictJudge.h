#pragma once
// Whether a file's content went through a lossy encoder: the file is cut into
// segments, each segment's spectrum says where its content ends and how
// (a lossy encoder's lowpass is a brick wall, a recording rolls off gently),
// and the segments vote, so that a quiet intro or a single loud bar does not
// decide. Computed from the decoded audio already in memory.
#include "core/DecodedAudio.h"
#include "core/FileInfo.h"
#include "core/Formats.h"
#include "core/Verdict.h"

namespace sonavue {

// `reader` and `info` add the MP3 cross-check: a LAME tag's lowpass far above
// where the content ends means the MP3 was made from lossy material.
Verdict judge(const DecodedAudio& audio, HeaderReader reader, const FileInfo& info);

}  // namespace sonavue

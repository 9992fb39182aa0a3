#pragma once
// The stream decoder (the design's cReadWAV): pulls PCM chunk by chunk from an
// open plug-in decoder, keeps the first channel of every frame, and reports
// progress after every chunk, so that the user can watch it and stop it.
#include "core/DecodedAudio.h"
#include "core/FileInfo.h"

namespace sonavue {

class PluginDecoder;
class Progress;

// Room for this many frames is added whenever the audio outgrows its track length.
inline constexpr std::size_t kSampleGrowth = 2000000;

// Decodes the open stream to its end (or until cancelled); the sample width
// is the header's (`info`), or the decoder's where the header leaves it open.
LoadResult decodeStream(PluginDecoder& plugin, const FileInfo& info, Progress& progress,
                        ChannelsKept kept = ChannelsKept::First);

}  // namespace sonavue

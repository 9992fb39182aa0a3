#pragma once
// The texts each format's own header fields make: its lines in the vitals
// box, the text report's metadata line for a file that was not analysed, the
// encoder named in a CSV row, the codec line. A format with a reader of its
// own has its texts here and nowhere else.
#include <string>
#include <vector>

#include "core/DecodedAudio.h"
#include "core/FileInfo.h"
#include "core/NumberText.h"

namespace sonavue {

// The vitals lines after those every file has (rate, channels, bits, sizes, bitrate).
std::vector<std::string> formatVitals(const FileInfo& info, const NumericLocale& locale);
// "Metadata: ..." for a report that has no vitals; empty for a WAV file.
std::string metadataLine(const FileInfo& info, const AudioFacts& audio);
// Who or what encoded the file, as far as its headers say.
std::string encoderName(const FileInfo& info);
// "AAC LC lossy", "WavPack lossless, 32-bit analysed at 24".
std::string codecText(const ContainerDetails& codec);
// The MP3 channel mode the channels line names, or nothing.
std::string channelModeOf(const FileInfo& info);
// The Xing quality indicator as a LAME preset line; empty when there is none.
std::string qualityLine(std::int32_t xingquality);

}  // namespace sonavue

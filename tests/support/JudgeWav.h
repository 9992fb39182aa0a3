#pragma once
// The verdict on a WAV file that a reference tool wrote, loaded as the window loads it.
#include <cstdint>
#include <filesystem>

#include "audio/WavLoader.h"
#include "support/RecordingProgress.h"
#include "verdict/Judge.h"

namespace sonavue::test {

inline Verdict judgeWav(const std::filesystem::path& wav) {
  RecordingProgress progress;
  LoadResult loaded = loadWav(wav.string(), progress, ChannelsKept::FirstTwo);
  loaded.audio.samplecount = static_cast<std::int64_t>(loaded.audio.samples.size());
  return judge(loaded.audio, nullptr, FileInfo{});
}

}  // namespace sonavue::test

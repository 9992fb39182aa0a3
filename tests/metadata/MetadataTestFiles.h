#pragma once
// Real encoder output for the header readers' tests, made once per run.
#include <filesystem>
#include <string>

namespace sonavue::test {

// A 3-second stereo 44.1 kHz 16-bit WAV with a lowpass at 16 kHz.
const std::filesystem::path& sourceWav();
// A folder that lives until the test program ends.
const std::filesystem::path& scratch();

}  // namespace sonavue::test

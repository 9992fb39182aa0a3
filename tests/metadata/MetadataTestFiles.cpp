/*
 * Hands the tests one scratch folder and one sox-made pink-noise WAV, each built on first use by a
 * function-local static; a failing sox aborts the whole run.
 */
#include "metadata/MetadataTestFiles.h"

#include <cstdlib>

#include "support/TempDir.h"
#include "support/Tools.h"

namespace sonavue::test {

const std::filesystem::path& scratch() {
  static TempDir dir;
  return dir.path();
}

const std::filesystem::path& sourceWav() {
  static const std::filesystem::path wav = [] {
    const auto p = scratch() / "source.wav";
    if (run("sox -R -n -r 44100 -b 16 -c 2 " + quote(p) + " synth 3 pinknoise vol 0.6 sinc -16k") != 0) std::abort();
    return p;
  }();
  return wav;
}

}  // namespace sonavue::test

// WavPack's hybrid mode leaves no lowpass and no frame grid: its decodes are
// told by running its decoder backwards on them, at the file's rate and
// whatever width the decode was stored at; the source it came from is not.
#include <gtest/gtest.h>

#include <string>

#include "support/JudgeWav.h"
#include "support/TempDir.h"
#include "support/Tools.h"

namespace sonavue {
namespace {

using namespace test;

TEST(HybridTrace, WavPackHybridDecodesAreToldAndTheirSourceIsNot) {
  TempDir dir;
  for (const std::string rate : {"44100", "48000"}) {
    const auto src = dir / ("src" + rate + ".wav");
    ASSERT_EQ(run("sox -R -r " + rate + " -c 2 -n -b 16 " + quote(src) +
                  " synth 8 brownnoise vol 0.3 synth sine amod 3"),
              0);
    EXPECT_EQ(judgeWav(src).kind, VerdictClass::Lossless) << rate;
    // 256 kbps sets the coder's bitrate above its floor at 44.1 kHz; 192 kbps at 48 kHz leaves it there.
    const std::string kbps = rate == "44100" ? "256" : "192";
    ASSERT_EQ(run("wavpack -q -y -b" + kbps + " " + quote(src) + " -o " + quote(dir / "t.wv")), 0);
    ASSERT_EQ(run("wvunpack -q -y " + quote(dir / "t.wv") + " -o " + quote(dir / "d.wav")), 0);
    ASSERT_EQ(run("sox -R " + quote(dir / "d.wav") + " -b 24 " + quote(dir / "d24.wav")), 0);
    for (const char* decode : {"d.wav", "d24.wav"}) {
      const Verdict v = judgeWav(dir / decode);
      EXPECT_EQ(v.kind, VerdictClass::Lossy) << rate << " " << decode;
      EXPECT_EQ(v.source.kind, VerdictSource::Kind::DecoderTrace) << rate << " " << decode;
      EXPECT_EQ(v.source.codec, "WavPack hybrid");
      ASSERT_FALSE(v.reasons.empty());
      EXPECT_EQ(v.reasons.back().kind, VerdictReason::Kind::DecoderTrace);
    }
  }
}

}  // namespace
}  // namespace sonavue

// opusdec's own dither in the files it writes names Opus where no lowpass shows;
// the same music without it, or under sox's dither, is not taken for Opus.
#include <gtest/gtest.h>

#include <string>

#include "support/JudgeWav.h"
#include "support/TempDir.h"
#include "support/Tools.h"

namespace sonavue {
namespace {

using namespace test;

TEST(DecoderDither, OpusdecsDitherNamesOpusWhereTheMusicEndsBelowItsLowpass) {
  TempDir dir;
  // Music that ends at 12 kHz, far below Opus's 20 kHz lowpass: the spectrum alone cannot tell.
  const auto src = dir / "src.wav";
  ASSERT_EQ(run("sox -R -r 44100 -c 2 -n -b 16 " + quote(src) + " synth 8 pinknoise sinc -12k vol 0.5"), 0);
  ASSERT_EQ(run("opusenc --quiet --bitrate 128 " + quote(src) + " " + quote(dir / "t.opus")), 0);
  for (const std::string rate : {"", "--rate 48000 "}) {
    ASSERT_EQ(run("opusdec --quiet " + rate + quote(dir / "t.opus") + " " + quote(dir / "d.wav") + " 2>/dev/null"), 0);
    const Verdict v = judgeWav(dir / "d.wav");
    EXPECT_EQ(v.kind, VerdictClass::Lossy) << rate;
    EXPECT_EQ(v.source.kind, VerdictSource::Kind::DecoderDither) << rate;
    EXPECT_EQ(v.source.codec, "Opus");
  }
  ASSERT_EQ(run("opusdec --quiet --no-dither " + quote(dir / "t.opus") + " " + quote(dir / "n.wav") + " 2>/dev/null"), 0);
  EXPECT_NE(judgeWav(dir / "n.wav").source.kind, VerdictSource::Kind::DecoderDither);
  ASSERT_EQ(run("sox -R " + quote(src) + " -b 24 " + quote(dir / "s24.wav") + " && sox -R " + quote(dir / "s24.wav") +
                " -b 16 " + quote(dir / "s16.wav") + " dither"),
            0);
  EXPECT_NE(judgeWav(dir / "s16.wav").source.kind, VerdictSource::Kind::DecoderDither);
}

}  // namespace
}  // namespace sonavue

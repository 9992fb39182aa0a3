// Frame grids in audio that real encoders made and real decoders decoded, and
// none in the lossless source: the verdict names the codec however full its band.
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "support/JudgeWav.h"
#include "support/TempDir.h"
#include "support/Tools.h"

namespace sonavue {
namespace {

using namespace test;

// `src.wav` in `dir`, 44.1 kHz stereo from sox's synth `synth`, and `d.wav`, its
// round trip through LAME at `setting`: whether every tool succeeded.
bool madeAndDecodedByLame(const TempDir& dir, const std::string& synth, const std::string& setting) {
  return run("sox -R -r 44100 -c 2 -n -b 16 " + quote(dir / "src.wav") + " synth " + synth) == 0 &&
         run("lame --quiet " + setting + " " + quote(dir / "src.wav") + " " + quote(dir / "t.mp3")) == 0 &&
         run("lame --quiet --decode " + quote(dir / "t.mp3") + " " + quote(dir / "d.wav")) == 0;
}

TEST(FrameGrid, EachCodecsGridIsFoundInItsFullBandDecodesAndNoneInTheSource) {
  TempDir dir;
  const auto src = dir / "src.wav";
  ASSERT_EQ(run("sox -R -r 44100 -c 2 -n -b 16 " + quote(src) + " synth 6 pinknoise vol 0.5"), 0);
  const Verdict source = judgeWav(src);
  EXPECT_EQ(source.kind, VerdictClass::Lossless);
  EXPECT_EQ(source.reasons.back().kind, VerdictReason::Kind::NoFrameGrid);

  // Settings that keep the full band: nothing but the grid tells.
  const std::string ff = "ffmpeg -v error -y -i ";
  for (const auto& [codec, encode, decode] :
       {std::tuple{"MP3", "lame --quiet -V 0 " + quote(src) + " " + quote(dir / "t.mp3"),
                   "lame --quiet --decode " + quote(dir / "t.mp3") + " " + quote(dir / "d.wav")},
        std::tuple{"AAC", ff + quote(src) + " -c:a aac -b:a 256k " + quote(dir / "t.m4a"),
                   ff + quote(dir / "t.m4a") + " -c:a pcm_s24le " + quote(dir / "d.wav")},
        std::tuple{"Vorbis", ff + quote(src) + " -c:a libvorbis -q:a 8 " + quote(dir / "t.ogg"),
                   ff + quote(dir / "t.ogg") + " " + quote(dir / "d.wav")},
        std::tuple{"AC-3", ff + quote(src) + " -c:a ac3 -b:a 384k " + quote(dir / "t.ac3"),
                   ff + quote(dir / "t.ac3") + " -c:a pcm_s16le " + quote(dir / "d.wav")}}) {
    ASSERT_EQ(run(encode), 0) << codec;
    ASSERT_EQ(run(decode), 0) << codec;
    const Verdict v = judgeWav(dir / "d.wav");
    EXPECT_EQ(v.kind, VerdictClass::Lossy) << codec;
    EXPECT_EQ(v.source.kind, VerdictSource::Kind::FrameGrid) << codec;
    EXPECT_EQ(v.source.codec, codec);
    ASSERT_FALSE(v.reasons.empty());
    EXPECT_EQ(v.reasons.back().kind, VerdictReason::Kind::FrameGrid) << codec;
    EXPECT_GE(v.reasons.back().count, 2) << codec;
  }
}

// Vorbis decodes are named Vorbis: AAC's transform shows a Vorbis grid a little
// too (the same frame length), and plucked notes were named AAC until the
// better fit named them; below 32 kHz libvorbis's long blocks are 1024 samples,
// not 2048.
// At q10 few coefficients are zero: block switching moves the grid, but each block
// still starts on a multiple of 64 samples, and excerpts whose zeros stand out there agree.
TEST(FrameGrid, VorbisDecodesAreNamedVorbis) {
  for (const auto& [rate, signal, quality] :
       {std::tuple{"44100", "pluck C3 pluck E4 pluck G4 pluck C6 pinknoise vol 0.3 tremolo 3 60", "8"},
        std::tuple{"22050", "pinknoise vol 0.5", "4"}, std::tuple{"", "pinknoise vol 0.5", "10"}}) {
    TempDir dir;
    const auto src = dir / "src.wav";
    // Made at sox's rate and resampled, or (no rate) made at 44.1 kHz with the full band.
    const std::string made = *rate ? "-n -r " + std::string(rate) + " -c 2" : std::string("-r 44100 -c 2 -n");
    ASSERT_EQ(run("sox -R " + made + " -b 16 " + quote(src) + " synth 6 " + signal), 0);
    const std::string ff = "ffmpeg -v error -y -i ";
    ASSERT_EQ(run(ff + quote(src) + " -c:a libvorbis -q:a " + quality + " " + quote(dir / "t.ogg")), 0);
    ASSERT_EQ(run(ff + quote(dir / "t.ogg") + " " + quote(dir / "d.wav")), 0);
    const Verdict v = judgeWav(dir / "d.wav");
    EXPECT_EQ(v.kind, VerdictClass::Lossy) << rate << " q" << quality;
    EXPECT_EQ(v.source.codec, "Vorbis") << rate << " q" << quality;
  }
}

// Where the grid moves each excerpt is judged alone, so the excerpts with most
// content need not be those that show it: a Vorbis decode after a louder
// lossless passage is found in its own excerpts.
TEST(FrameGrid, AMovingGridIsLookedForInEveryExcerpt) {
  TempDir dir;
  const std::string ff = "ffmpeg -v error -y -i ";
  ASSERT_EQ(run("sox -R -r 44100 -c 2 -n -b 16 " + quote(dir / "loud.wav") + " synth 6 pinknoise vol 0.9"), 0);
  ASSERT_EQ(run("sox -R -r 44100 -c 2 -n -b 16 " + quote(dir / "src.wav") + " synth 6 pinknoise vol 0.3"), 0);
  ASSERT_EQ(run(ff + quote(dir / "src.wav") + " -c:a libvorbis -q:a 8 " + quote(dir / "t.ogg")), 0);
  ASSERT_EQ(run(ff + quote(dir / "t.ogg") + " " + quote(dir / "d.wav")), 0);
  ASSERT_EQ(run("sox " + quote(dir / "loud.wav") + " " + quote(dir / "d.wav") + " " + quote(dir / "both.wav")), 0);
  const Verdict v = judgeWav(dir / "both.wav");
  EXPECT_EQ(v.kind, VerdictClass::Lossy);
  EXPECT_EQ(v.source.codec, "Vorbis");
}

// A grid must hold in two stretches of the audio: one attack or decay alone can
// leave a few zeros at any offset. Under a second of a LAME decode gives one
// excerpt; the stretches around it are read, and the grid goes on there.
TEST(FrameGrid, OneExcerptIsConfirmedByTheStretchesAroundIt) {
  TempDir dir;
  ASSERT_TRUE(madeAndDecodedByLame(dir, "3 pinknoise vol 0.5", "-V 0"));
  const auto judgeCut = [&](const std::string& name) {
    const auto cut = dir / ("cut-" + name);
    EXPECT_EQ(run("sox " + quote(dir / name) + " " + quote(cut) + " trim 0.5 0.8"), 0);
    return judgeWav(cut);
  };
  EXPECT_NE(judgeCut("src.wav").kind, VerdictClass::Lossy);
  const Verdict v = judgeCut("d.wav");
  EXPECT_EQ(v.source.codec, "MP3");
  ASSERT_FALSE(v.reasons.empty());
  EXPECT_EQ(v.reasons.back().kind, VerdictReason::Kind::FrameGrid);
  EXPECT_GE(v.reasons.back().count, 2);
  EXPECT_GT(v.reasons.back().of, 1);
}

// Quiet music that fades out well below 6 kHz holds nothing loud enough in the
// usual lines; the low band around 2.5 kHz still shows the grid.
TEST(FrameGrid, QuietMusicShowsItsGridInTheLowBand) {
  TempDir dir;
  ASSERT_TRUE(madeAndDecodedByLame(dir, "6 pinknoise lowpass 1000 vol 0.05", "-V 2"));
  EXPECT_NE(judgeWav(dir / "src.wav").kind, VerdictClass::Lossy);
  const Verdict v = judgeWav(dir / "d.wav");
  EXPECT_EQ(v.kind, VerdictClass::Lossy);
  EXPECT_EQ(v.source.codec, "MP3");
}

}  // namespace
}  // namespace sonavue

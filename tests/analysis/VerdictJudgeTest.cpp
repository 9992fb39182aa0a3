// The verdict on synthetic audio whose spectrum is known exactly: noise shaped
// in the frequency domain, quantised to 16 bits like a CD.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>

#include "analysis/VerdictJudge.h"
#include "analysis/modFF.h"

namespace sonavue {
namespace {

using Shape = std::function<double(double hz)>;

// `seconds` of noise whose amplitude at each frequency is `shape(hz)`, peaking near -6 dB.
SampleVector shapedNoise(double seconds, int rate, const Shape& shape, unsigned seed = 1) {
  const auto frames = static_cast<std::size_t>(seconds * rate);
  std::int32_t n = 1;
  while (static_cast<std::size_t>(n) < frames) n *= 2;
  const auto size = static_cast<std::size_t>(n);
  std::vector<double> re(size, 0.0);
  std::vector<double> im(size, 0.0);
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> phase(0, kTwoPi);
  for (std::size_t k = 1; k < size / 2; ++k) {
    const double a = shape(static_cast<double>(k) * rate / n);
    const double p = phase(random);
    re[k] = a * std::cos(p);
    im[k] = a * std::sin(p);
    re[size - k] = re[k];
    im[size - k] = -im[k];
  }
  fft(re, im, n, false);
  double peak = 0;
  for (std::size_t i = 0; i < frames; ++i) peak = std::max(peak, std::fabs(re[i]));
  SampleVector samples(frames);
  for (std::size_t i = 0; i < frames; ++i) samples[i] = peak > 0 ? std::round(re[i] / peak * 0.5 * 32767) / 32767 : 0;
  return samples;
}

DecodedAudio audioOf(SampleVector samples, int rate) {
  DecodedAudio audio;
  audio.samplecount = static_cast<std::int64_t>(samples.size());
  audio.samples = std::move(samples);
  audio.samplerate = rate;
  audio.channels = 1;
  audio.bitspersample = 16;
  return audio;
}

DecodedAudio noise(double seconds, int rate, const Shape& shape) { return audioOf(shapedNoise(seconds, rate, shape), rate); }

Verdict judgeOf(const DecodedAudio& audio) { return judge(audio, HeaderReader::None, FileInfo{}); }

// Pink-ish music-like noise that stops dead at `hz`, as an encoder's lowpass leaves it.
Shape cutAt(double hz) {
  return [hz](double f) { return f < hz ? 1 / std::sqrt(f) : 0.0; };
}
const Shape kFullBand = [](double f) { return 1 / std::sqrt(f); };

TEST(VerdictJudge, ABrickWallBelow20kIsLossyWithItsLikelySource) {
  for (const auto& [cutoff, source] : {std::pair{16000.0, "MP3 128 kbps or similar"},
                                       std::pair{18500.0, "MP3 160-224 kbps or similar"},
                                       std::pair{19800.0, "MP3 256-320 kbps or VBR V0"}}) {
    const Verdict v = judgeOf(noise(20, 44100, cutAt(cutoff)));
    EXPECT_EQ(v.kind, VerdictClass::Lossy) << cutoff;
    EXPECT_NEAR(v.cutoffHz, cutoff, 150);
    EXPECT_EQ(v.source, source);
    EXPECT_EQ(v.confidence, 1.0);
    EXPECT_GE(v.dropDb, 40);
    EXPECT_LE(v.widthHz, 300);
    ASSERT_EQ(v.segments.size(), 6u);  // 20 s: segments of at least 3 s
    ASSERT_FALSE(v.reasons.empty());
    EXPECT_TRUE(v.reasons[0].starts_with("6 of 6 segments cut at ")) << v.reasons[0];
  }
}

TEST(VerdictJudge, FullBandNaturalRollOffsAndAResamplersWallAreLossless) {
  const Shape onePole = [](double f) { return 1 / (1 + f / 3000); };
  const Shape twoPoles = [](double f) { return 1 / (1 + (f / 9000) * (f / 9000)); };
  for (const Shape& shape : {kFullBand, onePole, twoPoles}) {
    const Verdict v = judgeOf(noise(12, 44100, shape));
    EXPECT_EQ(v.kind, VerdictClass::Lossless) << (v.reasons.empty() ? "" : v.reasons[0]);
    EXPECT_TRUE(v.source.empty());
  }
  // A steep filter at 21 kHz is a resampler's or a converter's, above every lossy encoder's lowpass.
  const Verdict resampled = judgeOf(noise(12, 44100, cutAt(21000)));
  EXPECT_EQ(resampled.kind, VerdictClass::Lossless);
  EXPECT_TRUE(resampled.reasons[0].ends_with("above any lossy encoder's lowpass")) << resampled.reasons[0];
}

TEST(VerdictJudge, HighRateContentEndingAtCdBandwidthIsUpsampled) {
  EXPECT_EQ(judgeOf(noise(8, 96000, cutAt(21800))).kind, VerdictClass::Upsampled);
  EXPECT_EQ(judgeOf(noise(8, 88200, cutAt(21800))).kind, VerdictClass::Upsampled);
  EXPECT_EQ(judgeOf(noise(8, 96000, kFullBand)).kind, VerdictClass::Lossless);
  // A high-rate file made from a lossy one is lossy first of all.
  EXPECT_EQ(judgeOf(noise(8, 96000, cutAt(16000))).kind, VerdictClass::Lossy);
}

TEST(VerdictJudge, WhatCannotTellIsInconclusive) {
  const Verdict tooShort = judgeOf(noise(0.5, 44100, cutAt(16000)));
  EXPECT_EQ(tooShort.kind, VerdictClass::Inconclusive);
  EXPECT_EQ(tooShort.reasons, std::vector<std::string>{"too short to judge"});
  EXPECT_EQ(judgeOf(audioOf(SampleVector(44100 * 5, 0.0), 44100)).kind, VerdictClass::Inconclusive);
  // Content that ends below 10 kHz cannot tell an encoder's lowpass from the music.
  const Verdict dull = judgeOf(noise(10, 44100, cutAt(5000)));
  EXPECT_EQ(dull.kind, VerdictClass::Inconclusive);
  EXPECT_EQ(dull.confidence, 0.0);
  EXPECT_TRUE(judgeOf(DecodedAudio{}).segments.empty());
}

TEST(VerdictJudge, TheSegmentsVoteSoThatAQuietIntroOrALoudBarDoesNotDecide) {
  // 30 s: a silent intro, one full-band bar, the rest cut at 17 kHz.
  SampleVector samples(44100 * 30, 0.0);
  const SampleVector body = shapedNoise(27, 44100, cutAt(17000));
  const SampleVector bar = shapedNoise(3, 44100, kFullBand, 7);
  std::copy(body.begin(), body.end(), samples.begin() + 44100 * 3);
  std::copy(bar.begin(), bar.end(), samples.begin() + 44100 * 15);
  const Verdict v = judgeOf(audioOf(std::move(samples), 44100));
  ASSERT_EQ(v.segments.size(), 10u);
  EXPECT_FALSE(v.segments[0].voted);
  EXPECT_TRUE(v.segments[5].voted);
  EXPECT_FALSE(v.segments[5].agrees);
  EXPECT_TRUE(v.segments[9].agrees);
  EXPECT_DOUBLE_EQ(v.segments[9].endSeconds, 30.0);
  EXPECT_EQ(v.kind, VerdictClass::Lossy);
  EXPECT_NEAR(v.cutoffHz, 17000, 150);
  EXPECT_DOUBLE_EQ(v.confidence, 8.0 / 9.0);
  EXPECT_TRUE(v.reasons[0].starts_with("8 of 9 segments")) << v.reasons[0];
}

TEST(VerdictJudge, AnMp3WhoseContentEndsFarBelowItsOwnLowpassIsATranscode) {
  const DecodedAudio audio = noise(10, 44100, cutAt(16000));
  FileInfo tagged;
  tagged.lowpass = 195;  // the LAME tag's lowpass, in hundreds of Hz
  const Verdict transcode = judge(audio, HeaderReader::Mp3, tagged);
  EXPECT_EQ(transcode.kind, VerdictClass::Lossy);
  EXPECT_EQ(transcode.source, "transcode: an MP3 made from lossy material");
  EXPECT_EQ(transcode.reasons.back(), "the LAME tag's lowpass is 19.5 kHz, the content ends at 16.0 kHz");
  // Its own lowpass explains the edge; so does a file that is no MP3.
  tagged.lowpass = 160;
  EXPECT_EQ(judge(audio, HeaderReader::Mp3, tagged).source, "MP3 128 kbps or similar");
  tagged.lowpass = 195;
  EXPECT_EQ(judge(audio, HeaderReader::Flac, tagged).source, "MP3 128 kbps or similar");
}

}  // namespace
}  // namespace sonavue

// The verdict on synthetic audio whose spectrum is known exactly: noise shaped
// in the frequency domain, quantised to 16 bits like a CD.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "verdict/Judge.h"
#include "analysis/Fft.h"
#include "present/VerdictTexts.h"
#include "support/SampleMaking.h"

namespace sonavue {
namespace {

using Shape = std::function<double(double hz)>;

// `seconds` of noise whose amplitude at each frequency is `shape(hz)`, peaking
// near -6 dB, rounded to `bits` bits.
std::vector<double> shapedNoise(double seconds, int rate, const Shape& shape, unsigned seed = 1, int bits = 16) {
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
  const double full = std::ldexp(1.0, bits - 1);
  std::vector<double> samples(frames);
  for (std::size_t i = 0; i < frames; ++i) samples[i] = peak > 0 ? std::round(re[i] / peak * 0.5 * full) / full : 0;
  return samples;
}

DecodedAudio audioOf(const std::vector<double>& samples, int rate, int bits = 16) {
  DecodedAudio audio;
  audio.samplecount = static_cast<std::int64_t>(samples.size());
  audio.samples = test::samplesOf(samples, bits);
  audio.samplerate = rate;
  audio.channels = 1;
  audio.bitspersample = bits;
  return audio;
}

DecodedAudio noise(double seconds, int rate, const Shape& shape) { return audioOf(shapedNoise(seconds, rate, shape), rate); }

Verdict judgeOf(const DecodedAudio& audio) { return judge(audio, nullptr, FileInfo{}); }
std::string src(const Verdict& v) { return sourceText(v.source); }
std::vector<std::string> why(const Verdict& v) { return reasonTexts(v); }

// Pink-ish music-like noise that stops dead at `hz`, as an encoder's lowpass leaves it.
Shape cutAt(double hz) {
  return [hz](double f) { return f < hz ? 1 / std::sqrt(f) : 0.0; };
}
const Shape kFullBand = [](double f) { return 1 / std::sqrt(f); };

TEST(VerdictJudge, ABrickWallBelow20kIsLossyWithItsLikelySource) {
  for (const auto& [cutoff, source] : {std::pair{16000.0, "an MP3 around 128 kbps, or AAC/Vorbis at a similar rate"},
                                       std::pair{18500.0, "an MP3 around 160 kbps, or AAC/Vorbis at a similar rate"},
                                       std::pair{19800.0, "an MP3 at 256-320 kbps, Opus, or AAC/Vorbis at a high rate"}}) {
    const Verdict v = judgeOf(noise(9, 44100, cutAt(cutoff)));
    EXPECT_EQ(v.kind, VerdictClass::Lossy) << cutoff;
    EXPECT_NEAR(v.cutoffHz, cutoff, 150);
    EXPECT_EQ(src(v), source);
    EXPECT_EQ(v.confidence, 1.0);
    EXPECT_GE(v.dropDb, 40);
    EXPECT_LE(v.widthHz, 300);
    ASSERT_EQ(v.segments.size(), 3u);  // 9 s: segments of at least 3 s
    ASSERT_FALSE(why(v).empty());
    EXPECT_TRUE(why(v)[0].starts_with("3 of 3 segments cut at ")) << why(v)[0];
  }
}

TEST(VerdictJudge, FullBandNaturalRollOffsAndAResamplersWallAreLossless) {
  const Shape onePole = [](double f) { return 1 / (1 + f / 3000); };
  const Shape twoPoles = [](double f) { return 1 / (1 + (f / 9000) * (f / 9000)); };
  for (const Shape& shape : {kFullBand, onePole, twoPoles}) {
    const Verdict v = judgeOf(noise(6, 44100, shape));
    EXPECT_EQ(v.kind, VerdictClass::Lossless) << (why(v).empty() ? "" : why(v)[0]);
    EXPECT_TRUE(src(v).empty());
  }
  // A steep filter at 21 kHz is a resampler's or a converter's, above the lowpass of lossy encoders.
  const Verdict resampled = judgeOf(noise(6, 44100, cutAt(21000)));
  EXPECT_EQ(resampled.kind, VerdictClass::Lossless);
  EXPECT_EQ(why(resampled)[0], "2 of 2 segments have content up to 21.0 kHz with no lowpass below it");
}

TEST(VerdictJudge, HighRateContentEndingAtCdBandwidthIsUpsampled) {
  EXPECT_EQ(judgeOf(noise(8, 96000, cutAt(21800))).kind, VerdictClass::Upsampled);
  EXPECT_EQ(judgeOf(noise(8, 88200, cutAt(21800))).kind, VerdictClass::Upsampled);
  EXPECT_EQ(judgeOf(noise(8, 96000, kFullBand)).kind, VerdictClass::Lossless);
  // A high-rate file made from a lossy one is lossy first of all, whatever its floor.
  EXPECT_EQ(judgeOf(noise(8, 96000, cutAt(16000))).kind, VerdictClass::Lossy);
  const Verdict fake = judgeOf(audioOf(shapedNoise(8, 96000, cutAt(19000), 1, 24), 96000, 24));
  EXPECT_EQ(fake.kind, VerdictClass::Lossy);
  EXPECT_EQ(why(fake).back(), "a lossy encoder's lowpass in a file of 48.0 kHz bandwidth: the lossy audio was resampled afterwards");
  // FFmpeg's default resampler: a fall of 50 dB over 1.5 kHz, not steep as an encoder's
  // lowpass, then its images and noise far under the music, not the floor of 24 bits.
  const Shape leaky = [](double f) {
    const double db = -50 * std::clamp((f - 19400) / 1500, 0.0, 1.0);
    return (f < 26000 ? std::pow(10.0, db / 20) : 1e-5) / std::sqrt(f);
  };
  EXPECT_EQ(judgeOf(audioOf(shapedNoise(8, 96000, leaky, 1, 24), 96000, 24)).kind, VerdictClass::Upsampled);
}

TEST(VerdictJudge, WhatCannotTellIsInconclusive) {
  const Verdict tooShort = judgeOf(noise(0.4, 44100, cutAt(16000)));
  EXPECT_EQ(tooShort.kind, VerdictClass::Inconclusive);
  EXPECT_EQ(why(tooShort), std::vector<std::string>{"too short to judge"});
  EXPECT_EQ(judgeOf(audioOf(std::vector<double>(44100 * 5, 0.0), 44100)).kind, VerdictClass::Inconclusive);
  // Content that fades into the floor gently, long before the top, shows no lowpass either way.
  const Verdict dull = judgeOf(noise(10, 44100, [](double f) { return std::pow(f / 100, -3.0); }));
  EXPECT_EQ(dull.kind, VerdictClass::Inconclusive);
  EXPECT_EQ(dull.confidence, 0.0);
  EXPECT_TRUE(judgeOf(DecodedAudio{}).segments.empty());
  // At 16 kHz and below speech codecs keep the whole band: reaching the top proves nothing.
  const Verdict speech = judgeOf(noise(10, 16000, kFullBand));
  EXPECT_EQ(speech.kind, VerdictClass::Inconclusive);
  EXPECT_EQ(why(speech), std::vector<std::string>{"3 of 3 segments have content up to 8.0 kHz, but at this rate "
                                                  "speech codecs such as Speex keep the whole band too"});
  EXPECT_EQ(judgeOf(noise(10, 22050, kFullBand)).kind, VerdictClass::Lossless);
}

TEST(VerdictJudge, ShortFilesAndTonesAreNeverLossyOnOneSegmentsWord) {
  // A 1.5 s chirp and a 10 s sweep end wherever the sweep ends: no encoder's lowpass.
  for (const double seconds : {1.5, 10.0}) {
    const int rate = 44100;
    std::vector<double> sweep(static_cast<std::size_t>(seconds * rate));
    double phase = 0;
    for (std::size_t i = 0; i < sweep.size(); ++i) {
      phase += kTwoPi * (100 + 19900 * static_cast<double>(i) / static_cast<double>(sweep.size())) / rate;
      sweep[i] = std::round(0.5 * std::sin(phase) * 32767) / 32767;
    }
    EXPECT_EQ(judgeOf(audioOf(sweep, rate)).kind, VerdictClass::Inconclusive) << seconds;
  }
  // Under 3 s, a lowpass takes several agreeing segments; full-band content alone says nothing.
  EXPECT_EQ(judgeOf(noise(2, 44100, cutAt(16000))).kind, VerdictClass::Lossy);
  EXPECT_EQ(judgeOf(noise(1, 44100, cutAt(16000))).kind, VerdictClass::Inconclusive);
  EXPECT_EQ(judgeOf(noise(2, 44100, kFullBand)).kind, VerdictClass::Inconclusive);
}

TEST(VerdictJudge, WallsAtAnyRateAndAFallIntoNothing) {
  EXPECT_EQ(judgeOf(noise(10, 44100, cutAt(8000))).kind, VerdictClass::Lossy);
  const Verdict low = judgeOf(noise(10, 22050, cutAt(8000)));
  EXPECT_EQ(low.kind, VerdictClass::Lossy);
  EXPECT_NEAR(low.cutoffHz, 8000, 150);
  EXPECT_EQ(src(low), "a low-bitrate MP3, AAC or Vorbis (64 kbps or less)");
  // 37 dB over 4.3 kHz is gentle for a recording, but not onto a floor no recording has.
  const Shape slope = [](double f) { return f < 8000 ? 1 / std::sqrt(f) : f < 12300 ? std::pow(10, -37 * (f - 8000) / 4300 / 20) / std::sqrt(f) : 0.0; };
  EXPECT_EQ(judgeOf(audioOf(shapedNoise(10, 44100, slope, 1, 24), 44100, 24)).kind, VerdictClass::Lossy);
}

TEST(VerdictJudge, BandsThatEndWhereNoEncoderCutsAreNoLowpass) {
  // A sampled instrument's own band: 28 dB down at 6 kHz, its images over it.
  // An encoder at a low rate leaves nothing there.
  const auto stepAt6k = [](double db) {
    return [db](double f) { return (f < 6000 ? 1.0 : std::pow(10, -db / 20)) / std::sqrt(f); };
  };
  const Verdict sampled = judgeOf(noise(9, 44100, stepAt6k(28)));
  EXPECT_EQ(sampled.kind, VerdictClass::Inconclusive);
  ASSERT_EQ(sampled.reasons.size(), 1u);
  EXPECT_EQ(sampled.reasons[0].kind, VerdictReason::Kind::ShallowLowWalls);
  EXPECT_EQ(judgeOf(noise(9, 44100, stepAt6k(45))).kind, VerdictClass::Lossy);
  // Each segment ends somewhere else: no one lowpass outweighs the others.
  std::vector<double> samples;
  for (const double hz : {13000.0, 15000.0, 17000.0}) {
    const std::vector<double> part = shapedNoise(3, 44100, cutAt(hz));
    samples.insert(samples.end(), part.begin(), part.end());
  }
  const Verdict scattered = judgeOf(audioOf(samples, 44100));
  EXPECT_EQ(scattered.kind, VerdictClass::Inconclusive);
  EXPECT_EQ(why(scattered), std::vector<std::string>{"3 segments end in walls at 13.0 kHz-17.0 kHz, none "
                                                     "outweighing the rest: no one encoder's lowpass"});
}

TEST(VerdictJudge, TheSegmentsVoteSoThatAQuietIntroOrALoudBarDoesNotDecide) {
  // 30 s: a silent intro, one full-band bar, the rest cut at 17 kHz.
  std::vector<double> samples(44100 * 30, 0.0);
  const std::vector<double> body = shapedNoise(27, 44100, cutAt(17000));
  const std::vector<double> bar = shapedNoise(3, 44100, kFullBand, 7);
  std::copy(body.begin(), body.end(), samples.begin() + 44100 * 3);
  std::copy(bar.begin(), bar.end(), samples.begin() + 44100 * 15);
  const Verdict v = judgeOf(audioOf(samples, 44100));
  ASSERT_EQ(v.segments.size(), 10u);
  EXPECT_FALSE(v.segments[0].voted);
  EXPECT_TRUE(v.segments[5].voted);
  EXPECT_FALSE(v.segments[5].agrees);
  EXPECT_TRUE(v.segments[9].agrees);
  EXPECT_DOUBLE_EQ(v.segments[9].endSeconds, 30.0);
  EXPECT_EQ(v.kind, VerdictClass::Lossy);
  EXPECT_NEAR(v.cutoffHz, 17000, 150);
  EXPECT_NEAR(v.confidence, 8.0 / 9.0, 0.01);
  EXPECT_TRUE(why(v)[0].starts_with("8 of 9 segments")) << why(v)[0];
}

TEST(VerdictJudge, QuietSegmentsThatShowOnlyTheFloorAbstain) {
  // 12 s cut at 20.2 kHz, the second half so quiet that its top is the rounding noise.
  std::vector<double> samples = shapedNoise(12, 44100, cutAt(20200));
  for (std::size_t i = samples.size() / 2; i < samples.size(); ++i) samples[i] = std::round(samples[i] * 32767 / 3000) / 32767;
  const Verdict v = judgeOf(audioOf(samples, 44100));
  EXPECT_EQ(v.kind, VerdictClass::Lossy);
  EXPECT_FALSE(v.segments.back().voted);
}

// Quiet music (-50 dB) cut at 17 kHz, decoded to 16 bits with the decoder's dither and
// stored in a 24-bit file: 24-bit rounding would call that dither content.
TEST(VerdictJudge, AWallOntoADecodersFloorIsAWallWhateverWidthTheFileDeclares) {
  const auto decoded = [](const Shape& shape, double gain, std::size_t musicSeconds = 9) {
    std::mt19937 random(3);
    std::uniform_real_distribution<double> tpdf(-0.5, 0.5);
    std::vector<double> music = shapedNoise(9, 44100, shape, 1, 24);
    std::fill(music.begin() + static_cast<std::ptrdiff_t>(musicSeconds * 44100), music.end(), 0.0);
    for (double& x : music) x = std::round(x * gain * 32768 + tpdf(random) + tpdf(random)) / 32768;
    return audioOf(music, 44100, 24);
  };
  const Verdict quiet = judgeOf(decoded(cutAt(17000), 0.003));
  EXPECT_EQ(quiet.kind, VerdictClass::Lossy) << (why(quiet).empty() ? "" : why(quiet)[0]);
  EXPECT_NEAR(quiet.cutoffHz, 17000, 150);
  // Such a small fall in one segment alone could be an instrument's top over a recording's own hiss.
  EXPECT_EQ(judgeOf(decoded(cutAt(17000), 0.003, 3)).kind, VerdictClass::Inconclusive);
  // The same decoder's floor under music that reaches the top is no wall.
  EXPECT_EQ(judgeOf(decoded(kFullBand, 0.5)).kind, VerdictClass::Lossless);
}

// A decode played too loud: pinned at full scale in its loud passages, whose
// clipping splatters over the whole band. The lowpass shows in the rest; a
// full-band recording clipped the same stays lossless.
TEST(VerdictJudge, ClippedPassagesHideNoLowpass) {
  for (const auto& [shape, kind] : {std::pair{cutAt(16000), VerdictClass::Lossy}, std::pair{kFullBand, VerdictClass::Lossless}}) {
    std::vector<double> samples = shapedNoise(9, 44100, shape);
    for (std::size_t i = 0; i < samples.size(); ++i) {
      const double swell = 1 + 8 * std::max(0.0, std::sin(kTwoPi * static_cast<double>(i) / 44100 / 1.5));
      samples[i] = std::clamp(samples[i] * swell, -1.0, 32767.0 / 32768);
    }
    const Verdict v = judgeOf(audioOf(samples, 44100));
    EXPECT_EQ(v.kind, kind) << (why(v).empty() ? "" : why(v)[0]);
  }
  // What the clipped frames leave is quiet: a full-band recording whose top steps down 12 dB at
  // 20.4 kHz, half the time too loud and half very quiet over its dither, shows that step falling
  // onto the floor in its quiet frames. Without the loud frames that small fall is no lowpass.
  const Shape shelf = [](double f) { return (f < 20400 ? 1 : 0.25) / std::sqrt(f); };
  std::vector<double> samples = shapedNoise(9, 44100, shelf, 1, 24);
  std::mt19937 random(3);
  std::uniform_real_distribution<double> tpdf(-0.5, 0.5);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const double gain = (i / 66150) % 2 == 0 ? 8 : 0.01;
    const double x = std::round(samples[i] * gain * 32768 + tpdf(random) + tpdf(random)) / 32768;
    samples[i] = std::clamp(x, -1.0, 32767.0 / 32768);
  }
  const Verdict v = judgeOf(audioOf(samples, 44100));
  EXPECT_NE(v.kind, VerdictClass::Lossy) << (why(v).empty() ? "" : why(v)[0]);
}

TEST(VerdictJudge, MusicInOneChannelCounts) {
  DecodedAudio audio = noise(6, 44100, cutAt(16000));
  audio.second = audio.samples;
  audio.samples = test::samplesOf(std::vector<double>(audio.second.size(), 0.0), 16);
  const Verdict v = judgeOf(audio);
  EXPECT_EQ(v.kind, VerdictClass::Lossy);
  EXPECT_NEAR(v.cutoffHz, 16000, 150);
}

TEST(VerdictJudge, ALossyFileNamesItsOwnCodecAndWhatWasLossyBefore) {
  DecodedAudio audio = noise(10, 44100, cutAt(16000));
  audio.filelength = 10 * 192000 / 8;
  FileInfo tagged;
  tagged.of<Mp3Details>().lowpass = 195;  // the LAME tag's lowpass, in hundreds of Hz
  const Verdict transcode = judge(audio, formatOf("mp3"), tagged);
  EXPECT_EQ(transcode.kind, VerdictClass::Lossy);
  EXPECT_EQ(src(transcode), "transcode: an MP3 made from lossy material");
  EXPECT_EQ(why(transcode).back(), "the LAME tag's lowpass is 19.5 kHz, the content ends at 16.0 kHz");
  // Where one passage reaches the tag's lowpass, the lower walls elsewhere are the music's own top.
  std::vector<double> samples = shapedNoise(10, 44100, cutAt(16000));
  const std::vector<double> open = shapedNoise(3.3, 44100, cutAt(19400), 5);
  std::copy(open.begin(), open.end(), samples.begin());
  DecodedAudio reaching = audioOf(samples, 44100);
  reaching.filelength = audio.filelength;
  EXPECT_EQ(src(judge(reaching, formatOf("mp3"), tagged)), "MP3 192 kbps (the file itself)");
  // Its own lowpass explains the edge; a file that is no MP3 gets the family the edge suggests.
  tagged.of<Mp3Details>().lowpass = 160;
  EXPECT_EQ(src(judge(audio, formatOf("mp3"), tagged)), "MP3 192 kbps (the file itself)");
  EXPECT_EQ(src(judge(audio, formatOf("flac"), tagged)), "an MP3 around 128 kbps, or AAC/Vorbis at a similar rate");
  // Opus keeps 20 kHz at this rate: a 16 kHz edge came with the material. Full-band content is still lossy.
  FileInfo opus;
  opus.of<ContainerDetails>().codecName = "Opus";
  opus.of<ContainerDetails>().coding = ContainerDetails::Coding::Lossy;
  EXPECT_EQ(src(judge(audio, formatOf("opus"), opus)),
            "Opus 192 kbps (the file itself), made from something already lossy");
  const Verdict full = judge(noise(10, 44100, kFullBand), formatOf("opus"), opus);
  EXPECT_EQ(full.kind, VerdictClass::Lossy);
  EXPECT_EQ(full.confidence, 1.0);
  EXPECT_EQ(src(full), "Opus (the file itself)");
}

}  // namespace
}  // namespace sonavue

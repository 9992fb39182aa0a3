/*
 * Tests loadWav and the little-endian byte helpers by writing RIFF images built in memory and
 * loading them through the fixture, which keeps the decoded audio and the recorded progress and
 * errors. A successful load keeps only the first channel, scaled to [-1, 1), with one zero element
 * appended, so the element count is frames plus one. A refusal is compared as one whole string,
 * title and text joined by a bar. One test pins the order of the header checks. Files written by
 * sox and, when present, a corpus of other people's files test the same rules on real input.
 */
#include "audio/WavLoader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "support/StateFixture.h"
#include "support/Tools.h"
#include "support/WavBuilder.h"

namespace sonavue {
namespace {

using namespace test;

class LoadWav : public StateFixture {
 protected:
  DecodedAudio audio;
  bool loadPath(const std::string& path) {
    // Reset so that statuses and values hold only this load's progress, since tests compare the
    // whole vectors.
    progress = {};
    LoadResult loaded = loadWav(path, progress);
    audio = std::move(loaded.audio);
    // True when the load reported no failure; a failure ends up in the fixture's error list, which
    // onlyError reads.
    return shown(loaded.failure);
  }
  bool load(std::string_view bytes) { return loadPath(file("t.wav", bytes)); }
  std::string refusal(std::string_view bytes) {
    // Cleared first so that onlyError sees this load's message alone.
    errors.clear();
    EXPECT_FALSE(load(bytes));
    return onlyError();
  }
  // Channel 0 ramps from -3000 by 100 per frame and every other channel holds 7, so a test can
  // tell the kept left channel from the rest; frame 29, for example, holds -100.
  static std::string data16(int frames, int channels) {
    std::vector<std::int16_t> v;
    for (int f = 0; f < frames; ++f) {
      for (int c = 0; c < channels; ++c) v.push_back(static_cast<std::int16_t>(c == 0 ? 100 * f - 3000 : 7));
    }
    return pcm16(v);
  }
};

TEST_F(LoadWav, StereoSixteenBitKeepsTheLeftChannelPlusATrailingZero) {
  ASSERT_TRUE(load(riff({chunk("fmt ", fmtBody(1, 2, 44100, 16)), chunk("data", data16(40, 2))})));
  // 40 stereo frames give 40 left samples and the appended zero.
  ASSERT_EQ(audio.samples.size(), 41u);
  for (int f = 0; f < 40; ++f) EXPECT_EQ(audio.samples[static_cast<std::size_t>(f)], (100 * f - 3000) / 32768.0);
  EXPECT_EQ(audio.samples[40], 0.0);
  EXPECT_EQ(audio.channels, 2);
  EXPECT_EQ(audio.bitspersample, 16);
  EXPECT_EQ(audio.samplerate, 44100);
  // The WAV path leaves samplecount at 0.
  EXPECT_EQ(audio.samplecount, 0);
  // 44 header bytes (12 for RIFF, 24 for the fmt chunk, 8 for the data chunk header) plus 40
  // frames × 2 channels × 2 bytes = 160.
  EXPECT_EQ(audio.filelength, 44 + 160);
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(progress.statuses, (std::vector<std::string>{"Loading WAV file...", "Finished"}));
  EXPECT_EQ(progress.values, std::vector<int>{1});  // 40 frames: one step at element 0
}

TEST_F(LoadWav, TwentyFourBitSamplesAreScaledByTwoToTheTwentyThree) {
  const std::string frames = std::string("\x00\x00\x80", 3) + std::string("\xff\xff\x7f") + std::string("\x01\x00\x00", 3) +
                             std::string("\xff\xff\xff");
  // The 40 zero bytes are 13 whole 3-byte frames with one byte left over, which is dropped: 4 + 13
  // + 1 elements.
  ASSERT_TRUE(load(riff({chunk("fmt ", fmtBody(1, 1, 48000, 24)), chunk("data", frames + std::string(40, '\0'))})));
  ASSERT_EQ(audio.samples.size(), 4u + 40 / 3 + 1);
  // The most negative value maps to exactly -1, the largest positive to one step under 1, and plus
  // or minus one to plus or minus 2^-23.
  EXPECT_EQ(audio.samples[0], -1.0);
  EXPECT_EQ(audio.samples[1], 1.0 - std::ldexp(1.0, -23));
  EXPECT_EQ(audio.samples[2], std::ldexp(1.0, -23));
  EXPECT_EQ(audio.samples[3], -std::ldexp(1.0, -23));
}

TEST_F(LoadWav, ProgressEveryThousandElements) {
  // 2000 stereo frames are 4000 elements; the percentage is truncated, so element 1000 gives
  // 25.025 and reports 25.
  ASSERT_TRUE(load(riff({chunk("fmt ", fmtBody(1, 2, 8000, 16)), chunk("data", data16(2000, 2))})));
  // Elements 0, 1000, 2000, 3000 of 4000: (i + 1) / 2 / 2000 * 100.
  EXPECT_EQ(progress.values, (std::vector<int>{0, 25, 50, 75}));
}

TEST_F(LoadWav, HeaderChecksInTheirOrder) {
  // 44 bytes are refused on length alone, whatever they hold.
  EXPECT_EQ(refusal(std::string(44, 'x')), "Failed to open file|WAV header not complete. Not a vaild WAV");
  // 45 bytes pass the length test and fail later.
  EXPECT_EQ(refusal(std::string(45, 'x')), "Failed to open file|Unexpected end of file when reading header. Not a vaild WAV");
  // A RIFF form type other than WAVE. Format refusals carry the open-file title; the channel and
  // bit refusals below carry the load-file title.
  EXPECT_EQ(refusal(riff({chunk("fmt ", fmtBody(1, 1, 8000, 16)), chunk("data", data16(20, 1))}, "AVI ")),
            "Failed to open file|Unsupported WAVE format (bad RIFF type)");
  // Format code 3 is IEEE float and is refused as not PCM.
  EXPECT_EQ(refusal(riff({chunk("fmt ", fmtBody(3, 1, 8000, 32)), chunk("data", std::string(80, '\0'))})),
            "Failed to open file|Unsupported WAVE format. Sonavue only supports uncompressed PCM (windows)");
  EXPECT_EQ(refusal(riff({chunk("fmt ", fmtBody(1, 6, 8000, 16)), chunk("data", data16(20, 6))})),
            "Failed to load file|Sonavue only supports up to 2 channels#The file selected reports 6 channels");
  EXPECT_EQ(refusal(riff({chunk("fmt ", fmtBody(1, 1, 8000, 8)), chunk("data", std::string(60, '\x80'))})),
            "Failed to load file|Sonavue only supports 16bit and 24bit files#The file selected reports 8bits per sample");
  // Channels are checked before bits.
  EXPECT_EQ(refusal(riff({chunk("fmt ", fmtBody(1, 6, 8000, 8)), chunk("data", std::string(60, '\x80'))})),
            "Failed to load file|Sonavue only supports up to 2 channels#The file selected reports 6 channels");
  // The LIST chunk claims 5000 bytes but holds 40, so skipping it runs past the end of the file;
  // this is reported as a header read failure.
  EXPECT_EQ(refusal(riff({chunk("fmt ", fmtBody(1, 1, 8000, 16)), chunkClaiming("LIST", 5000, std::string(40, 'i')),
                          chunk("data", data16(20, 1))})),
            "Failed to open file|Unexpected end of file when reading header. Not a vaild WAV");
  // The walk ends at the end of the file without a data chunk.
  EXPECT_EQ(refusal(riff({chunk("fmt ", fmtBody(1, 1, 8000, 16)), chunk("LIST", std::string(40, 'i'))})),
            "Failed to open file|Unexpected end of file. Not a vaild WAV");
}

TEST_F(LoadWav, MissingFileIsReportedWithoutOpening) {
  // No file is written here, so the path check refuses before anything is read.
  EXPECT_FALSE(loadPath((dir / "absent.wav").string()));
  EXPECT_EQ(onlyError(), "Failed to open file|Path does not exist or access denied");
}

TEST_F(LoadWav, ChunksBeforeAndBetweenAreSkippedIncludingOddOnesWithTheirPadByte) {
  // JUNK (27 bytes) and cue (1 byte) have odd sizes, so each is followed by a pad byte that the
  // chunk walk must skip as well, or the data chunk would be read one byte off.
  ASSERT_TRUE(load(riff({chunk("JUNK", std::string(27, 'j')), chunk("fmt ", fmtBody(1, 1, 22050, 16)),
                         chunk("LIST", std::string(33, 'l')), chunk("cue ", std::string(1, 'c')),
                         chunk("data", data16(30, 1))})));
  EXPECT_EQ(audio.samples.size(), 31u);
  // Frame 29 of the ramp: 100 × 29 - 3000 = -100, so -100/32768.
  EXPECT_EQ(audio.samples[29], (100 * 29 - 3000) / 32768.0);
}

TEST_F(LoadWav, DataThatClaimsMoreThanTheFileHoldsLoadsTheFramesThatAreThere) {
  const std::string frames = data16(50, 2);
  // 1000 is past the 201 bytes really present; the other two claims are beyond the signed 32-bit
  // range and at the largest 32-bit size. Each must load only what the file holds.
  for (const std::uint32_t claimed : {1000u, 0x90000000u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(claimed);
    errors.clear();
    // 50 stereo frames are 200 bytes; the extra byte makes the chunk odd.
    ASSERT_TRUE(load(riff({chunk("fmt ", fmtBody(1, 2, 44100, 16)), chunkClaiming("data", claimed, frames + "x")})));
    EXPECT_EQ(audio.samples.size(), 51u);  // the odd byte at the end is no frame
    EXPECT_TRUE(errors.empty());
  }
}

TEST_F(LoadWav, FormatsWithNothingToDivideByAreUnsupported) {
  const std::string notPcm = "Failed to open file|Unsupported WAVE format. Sonavue only supports uncompressed PCM (windows)";
  // Zero channels, zero bits with zero block alignment, a zero sample rate, and no fmt chunk at
  // all: each is refused as unsupported, not with the channel or bit message.
  EXPECT_EQ(refusal(riff({chunk("fmt ", fmtBody(1, 0, 8000, 16, 2)), chunk("data", data16(20, 1))})), notPcm);
  EXPECT_EQ(refusal(riff({chunk("fmt ", fmtBody(1, 1, 8000, 0, 0)), chunk("data", data16(20, 1))})), notPcm);
  EXPECT_EQ(refusal(riff({chunk("fmt ", fmtBody(1, 1, 0, 16)), chunk("data", data16(20, 1))})), notPcm);
  EXPECT_EQ(refusal(riff({chunk("LIST", std::string(8, 'l')), chunk("data", data16(20, 1))})), notPcm);
}

TEST_F(LoadWav, ExtensiblePcmLoadsWhenItsSamplesFillTheirContainers) {
  // 60 bytes of stereo 24-bit are 10 frames, so 11 elements.
  ASSERT_TRUE(load(riff({chunk("fmt ", extensibleFmtBody(2, 96000, 24, 24, 1)), chunk("data", std::string(60, '\x01'))})));
  EXPECT_EQ(audio.bitspersample, 24);
  EXPECT_EQ(audio.samples.size(), 11u);
  ASSERT_TRUE(load(riff({chunk("fmt ", extensibleFmtBody(1, 44100, 16, 16, 1)), chunk("data", data16(9, 1))})));
  EXPECT_EQ(audio.samples.size(), 10u);

  const std::string notPcm = "Failed to open file|Unsupported WAVE format. Sonavue only supports uncompressed PCM (windows)";
  // Samples narrower than their 32-bit container, and a float subformat, are refused as not PCM.
  EXPECT_EQ(refusal(riff({chunk("fmt ", extensibleFmtBody(2, 48000, 32, 24, 1)), chunk("data", std::string(64, 0))})), notPcm);
  EXPECT_EQ(refusal(riff({chunk("fmt ", extensibleFmtBody(1, 48000, 32, 32, 3)), chunk("data", std::string(64, 0))})), notPcm);
  // 24 bits padded to 32 in a plain header are not packed PCM either.
  EXPECT_EQ(refusal(riff({chunk("fmt ", fmtBody(1, 2, 48000, 24, 8)), chunk("data", std::string(64, 0))})), notPcm);
}

TEST_F(LoadWav, TheByteAssemblyIsLittleEndianWithoutArithmetic) {
  // The first byte is the low one: 0xE8 + 0x03 × 256 = 1000. A set top bit in the last byte makes
  // the result negative.
  EXPECT_EQ(BytesToInt(0xE8, 0x03), 1000);
  EXPECT_EQ(BytesToInt(0x00, 0x80), -32768);
  EXPECT_EQ(BytesToLong(0x00, 0x00, 0x00, 0x80), INT32_MIN);
  EXPECT_EQ(BytesToLong(0x78, 0x56, 0x34, 0x12), 0x12345678);
}

TEST_F(LoadWav, AFileWrittenBySox) {
  const auto made = dir / "sox 24 bit.wav";
  // Half a second of a 1000 Hz sine at 48000 Hz, 24-bit stereo: 24000 frames, so 24001 elements,
  // with the peak expected within 1 % of full scale.
  ASSERT_EQ(run("sox -R -n -r 48000 -b 24 -c 2 " + quote(made) + " synth 0.5 sine 1000"), 0);
  ASSERT_TRUE(loadPath(made.string()));
  EXPECT_EQ(audio.samples.size(), 24001u);
  EXPECT_EQ(audio.bitspersample, 24);
  double peak = 0;
  for (std::size_t i = 0; i < audio.samples.size(); ++i) peak = std::max(peak, std::fabs(audio.samples[i]));
  EXPECT_NEAR(peak, 1.0, 0.01);
}

// Other people's odd files.
TEST_F(LoadWav, TheCorpusGetsItsDesignedResults) {
  SKIP_WITHOUT_CORPUS();
  struct Case {
    const char* file;
    const char* error;  // empty: loads
    std::size_t elements;
  };
  const std::string notPcm = "Failed to open file|Unsupported WAVE format. Sonavue only supports uncompressed PCM (windows)";
  // 24 bits in 4-byte containers and float are refused as not PCM, while the 32-bit and 8-bit
  // integer files pass that check and are refused by the bit check.
  const Case cases[] = {
      {"wav/hound_waveformatextensible-24bit-192kHz-mono.wav", "", 5},
      {"wav/hound_pop.wav", "", 101},
      {"wav/hound_pcmwaveformat-16bit-44100Hz-mono-extra.wav", "", 5},
      {"wav/hound_nonstandard-01.wav", "", 2},
      {"wav/hound_waveformatextensible-24bit-4byte-48kHz-stereo.wav", notPcm.c_str(), 0},
      {"wav/hound_pcmwaveformat-24bit-4byte-48kHz-stereo.wav", notPcm.c_str(), 0},
      {"wav/hound_waveformatextensible-ieeefloat-44100Hz-mono.wav", notPcm.c_str(), 0},
      {"wav/hound_waveformatex-ieeefloat-44100Hz-mono.wav", notPcm.c_str(), 0},
      {"wav/hound_nonstandard-02.wav", notPcm.c_str(), 0},
      {"wav/hound_waveformatextensible-32bit-48kHz-stereo.wav",
       "Failed to load file|Sonavue only supports 16bit and 24bit files#The file selected reports 32bits per sample", 0},
      {"wav/hound_waveformatex-8bit-11025Hz-mono.wav",
       "Failed to load file|Sonavue only supports 16bit and 24bit files#The file selected reports 8bits per sample", 0},
  };
  // Errors are cleared for each case so that onlyError returns that file's message alone; the
  // trace names the file in any failure.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    errors.clear();
    const bool ok = loadPath((corpus() / c.file).string());
    if (*c.error == '\0') {
      EXPECT_TRUE(ok) << onlyError();
      EXPECT_EQ(audio.samples.size(), c.elements);
    } else {
      EXPECT_FALSE(ok);
      EXPECT_EQ(onlyError(), c.error);
    }
  }
}

}  // namespace
}  // namespace sonavue

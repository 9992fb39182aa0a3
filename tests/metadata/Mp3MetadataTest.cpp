/*
 * Tests the MP3 header reader getmetaMP3 on three kinds of input. The first is real LAME encodes
 * of the shared source WAV, checked against an external Python parser of the Xing/Info tag. The
 * second is hand-built byte images made of a frame header, padding and a Xing tag. The third is
 * corpus files with fixed expected results. The fixture's read resets the error list and the
 * FileInfo before each call, so every expectation sees only the latest read. Encodes go to the
 * run-wide scratch folder, while hand-built files come from the fixture's file helper.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "metadata/MetadataReaders.h"
#include "metadata/MetadataTestFiles.h"
#include "support/StateFixture.h"
#include "support/Tools.h"

namespace sonavue {
namespace {

using namespace test;

// What the independent parser reads from the file's Xing/Info tag.
struct LameTag {
  int quality = -1;
  int lowpass = -1;
  int sourceRate = -1;
};

// Runs lame_tag.py from the tests folder on the file and reads three integers from its first
// output line. No output, or fewer than three numbers, gives nullopt, so the -1 defaults never
// reach a caller.
std::optional<LameTag> independentParse(const std::filesystem::path& mp3) {
  const Captured out = capture(std::string(SONAVUE_TESTS_DIR) + "/metadata/lame_tag.py " + quote(mp3));
  LameTag tag;
  if (out.lines.empty() ||
      std::sscanf(out.lines[0].c_str(), "%d %d %d", &tag.quality, &tag.lowpass, &tag.sourceRate) != 3) {
    return std::nullopt;
  }
  return tag;
}

class Mp3Metadata : public StateFixture {
 protected:
  FileInfo info;
  // Clears the errors and puts a fresh FileInfo in place first, so fields left by a failed or
  // earlier read cannot satisfy a later expectation; the result is what shown makes of
  // getmetaMP3's return.
  bool read(const std::string& path) {
    errors.clear();
    info = FileInfo{};
    return shown(getmetaMP3(path, info));
  }
  std::string lame(const std::string& name, const std::string& options) {
    // Encodes the shared source WAV with the given options into the scratch folder; a failing
    // encoder is recorded as a test failure, but the path is still returned.
    const auto out = scratch() / name;
    EXPECT_EQ(run("lame --quiet " + options + " " + quote(sourceWav()) + " " + quote(out)), 0);
    return out.string();
  }
  // A minimal MPEG-1 Layer III frame header: stereo or mono, with or without CRC.
  static std::string frameHeader(bool mono, bool crc = false) {
    return {'\xFF', crc ? '\xFA' : '\xFB', '\x90', mono ? '\xC4' : '\x44'};
  }
  // A Xing tag with the given flags and LAME fields.
  static std::string xingTag(const char* id, std::uint8_t flags, std::uint32_t quality, const std::string& encoder,
                             std::uint8_t lowpass, std::uint8_t misc) {
    // The const char* constructor would stop at the first NUL, so the three zero bytes need the
    // explicit length; with the flags byte they form a four-byte big-endian flags field after the
    // four-byte id.
    std::string tag = std::string(id, 4) + std::string("\0\0\0", 3) + static_cast<char>(flags);
    // 108 filler bytes put the quality at offset 116 of the tag, the encoder text at 120, the
    // lowpass byte at 130 and the misc byte at 144.
    tag += std::string(108, '\x11');
    // Most significant byte first: a quality of 57 becomes 00 00 00 39.
    for (int shift = 24; shift >= 0; shift -= 8) tag.push_back(static_cast<char>((quality >> shift) & 0xFF));
    // Pads with spaces and cuts to nine bytes: "X" becomes X and eight spaces, while "LAME3.99r"
    // stays as it is.
    tag += (encoder + std::string(9, ' ')).substr(0, 9);
    tag.push_back('\x22');
    tag.push_back(static_cast<char>(lowpass));
    tag += std::string(13, '\x33');
    tag.push_back(static_cast<char>(misc));
    return tag + std::string(200, '\0');
  }
};

TEST_F(Mp3Metadata, LameFilesAgreeWithTheIndependentParser) {
  // Each setting is encoded to its own numbered file: VBR and CBR, no ReplayGain, mono, and ID3v2
  // or ID3v1-only tags.
  const char* settings[] = {"-V0", "-V2", "-V5", "-b 128", "-b 320", "-V2 --noreplaygain", "-m m -V4",
                            "-V2 --add-id3v2 --tt Title --ta Artist", "-b 128 --id3v1-only --tt Title"};
  int n = 0;
  for (const char* option : settings) {
    SCOPED_TRACE(option);
    const std::string mp3 = lame("lame" + std::to_string(n++) + ".mp3", option);
    ASSERT_TRUE(read(mp3)) << onlyError();
    const auto tag = independentParse(mp3);
    ASSERT_TRUE(tag);
    EXPECT_EQ(info.of<Mp3Details>().xingquality, tag->quality);
    EXPECT_EQ(info.of<Mp3Details>().lowpass, tag->lowpass);
    // The expectation knows two outcomes only: a source-rate code of 1 from the script must show
    // as 44KHz, and anything else as ?.
    EXPECT_EQ(info.of<Mp3Details>().origrate, tag->sourceRate == 1 ? "44KHz" : "?");
    EXPECT_EQ(info.of<Mp3Details>().compressor, "LAME3.100");
    // Only the mono setting is expected as Mono; every other setting here as Joint Stereo.
    EXPECT_EQ(info.of<Mp3Details>().channelmode, std::string(option).find("-m m") != std::string::npos ? "Mono" : "Joint Stereo");
    EXPECT_EQ(info.bitspersample, 16);
    // filelength is the whole size on disk, ID3 tags included.
    EXPECT_EQ(info.filelength, static_cast<std::int64_t>(std::filesystem::file_size(mp3)));
  }
}

TEST_F(Mp3Metadata, TagBytesCountTheId3v2TagOnTheTagRoute) {
  const std::string tagged = lame("id3v2.mp3", "-V2 --add-id3v2 --tt Title");
  ASSERT_TRUE(read(tagged));
  std::string head = readFile(tagged).substr(0, 10);
  // ID3v2 sizes are synchsafe, seven bits from each of bytes 6 to 9; the 0x7F masks also drop any
  // sign a plain char carries, and the ten header bytes come on top in the expectation.
  const std::int64_t size = ((head[6] & 0x7F) << 21) | ((head[7] & 0x7F) << 14) | ((head[8] & 0x7F) << 7) | (head[9] & 0x7F);
  EXPECT_EQ(info.tagbytes, size + 10);
  ASSERT_TRUE(read(lame("id3v1.mp3", "-V2 --id3v1-only --tt Title")));
  EXPECT_EQ(info.tagbytes, 0);  // the ID3v1 tag is looked for only without a Xing tag
}

TEST_F(Mp3Metadata, WithoutATagTheEncoderNameComesFromTheEnd) {
  // -t makes LAME write no Xing/Info tag, so the name is searched near the end; the expected text
  // keeps eight bytes from LAME plus a space, so LAME3.100 reads as LAME3.10 followed by a space.
  ASSERT_TRUE(read(lame("notag.mp3", "-t -b 128")));
  EXPECT_EQ(info.of<Mp3Details>().compressor, "LAME3.10 ");
  // With no tag, quality and lowpass stay at 0.
  EXPECT_EQ(info.of<Mp3Details>().xingquality, 0);
  EXPECT_EQ(info.of<Mp3Details>().lowpass, 0);
  ASSERT_TRUE(read(lame("notag-id3v1.mp3", "-t -b 128 --id3v1-only --tt Title")));
  // On this route the ID3v1 tag counts as 128 bytes, and the name is still found before it.
  EXPECT_EQ(info.tagbytes, 128);
  EXPECT_EQ(info.of<Mp3Details>().compressor, "LAME3.10 ");

  // Four header bytes and 2000 filler bytes with no encoder name in them.
  const std::string body = frameHeader(false) + std::string(2000, '\x55');
  ASSERT_TRUE(read(file("plain.mp3", body + "LAME9.99 and more" + std::string(100, 'z'))));
  EXPECT_EQ(info.of<Mp3Details>().compressor, "LAME9.99 ");
  ASSERT_TRUE(read(file("unknown.mp3", body)));
  // With no LAME found, the name is unknown padded with two spaces to nine.
  EXPECT_EQ(info.of<Mp3Details>().compressor, "unknown  ");
  // An ID3v1 tag hides what stands in it; the window is the 768 bytes before it.
  ASSERT_TRUE(read(file("v1.mp3", body + "LAME1.00" + std::string(100, 'z') + "TAG" + std::string(121, 'L') + "LAME")));
  // The last 3 + 121 + 4 = 128 bytes form the ID3v1 block, so its LAME is passed over and the
  // earlier LAME1.00 is taken.
  EXPECT_EQ(info.of<Mp3Details>().compressor, "LAME1.00 ");
  EXPECT_EQ(info.tagbytes, 128);
}

TEST_F(Mp3Metadata, HandBuiltHeaders) {
  // An ID3v2 size of 00 00 02 01 puts the audio at 267; zeros and junk before the frame are skipped.
  std::string id3 = std::string("ID3\x03\0\0\0\0\x02\x01", 10) + std::string(257, '\0') + "junk\xFF\x12";
  // The junk ends in 0xFF 0x12, which is no sync, so the frame used starts at 273; tagbytes counts
  // only 10 + 257 = 267, not the skipped bytes.
  const std::string tag = xingTag("Info", 0x0F, 57, "LAME3.99r", 195, 0x80);
  ASSERT_TRUE(read(file("id3.mp3", id3 + frameHeader(false) + std::string(32, '\0') + tag)));
  EXPECT_EQ(info.tagbytes, 267);
  EXPECT_EQ(info.of<Mp3Details>().channelmode, "Joint Stereo");
  EXPECT_EQ(info.of<Mp3Details>().xingquality, 57);
  EXPECT_EQ(info.of<Mp3Details>().compressor, "LAME3.99r");
  EXPECT_EQ(info.of<Mp3Details>().lowpass, 195);
  EXPECT_EQ(info.of<Mp3Details>().origrate, "48KHz");

  // Mono looks 21 bytes after the frame start, 23 with a CRC; the search reaches 4 before and 12 after.
  ASSERT_TRUE(read(file("mono.mp3", frameHeader(true) + std::string(17 + 12, '\0') + xingTag("Xing", 0x0F, 78, "X", 0, 0xC0))));
  EXPECT_EQ(info.of<Mp3Details>().channelmode, "Mono");
  EXPECT_EQ(info.of<Mp3Details>().xingquality, 78);
  EXPECT_EQ(info.of<Mp3Details>().origrate, "");  // a lowpass of 0 leaves it empty
  // With a CRC, the two bytes cc follow the header, putting the tag at 4 + 2 + 13 = 19, which is
  // 23 - 4, the near end of the search.
  ASSERT_TRUE(read(file("crc.mp3", frameHeader(true, true) + "cc" + std::string(13, '\0') + xingTag("Xing", 0x0F, 5, "Y", 80, 0xC0))));
  EXPECT_EQ(info.of<Mp3Details>().xingquality, 5);
  EXPECT_EQ(info.of<Mp3Details>().origrate, "> 48KHz");
  EXPECT_EQ(info.of<Mp3Details>().compressor.substr(0, 1), "Y");  // the nine bytes after the quality, whatever they hold

  // Encoder bytes are text of the Windows-1252 code page, handed on as UTF-8.
  ASSERT_TRUE(read(file("cp1252.mp3", frameHeader(false) + std::string(32, '\0') +
                                          xingTag("Info", 0x0F, 5, "\xFF\xFB\x80\x81\x9F" "a\xE9 \xF0", 80, 0))));
  // The literal is split after \x9F, because the hex escape would otherwise swallow the a. Each
  // byte is expected to map on its own: 0x80 to U+20AC and 0x9F to U+0178, while 0x81, unassigned
  // in the code page, comes through as U+0081.
  EXPECT_EQ(info.of<Mp3Details>().compressor, "\u00FF\u00FB\u20AC\u0081\u0178a\u00E9 \u00F0");

  // Flags 0x07, instead of the 0x0F used elsewhere, are refused.
  EXPECT_FALSE(read(file("flags.mp3", frameHeader(false) + std::string(32, '\0') + xingTag("Xing", 0x07, 1, "Z", 1, 0))));
  EXPECT_EQ(onlyError(), "Failed to read metadata|Unsupported XING flags#Please report this and it will be looked into");
  EXPECT_EQ(info.of<Mp3Details>().channelmode, "Joint Stereo");  // set before the failure, kept
}

TEST_F(Mp3Metadata, Refusals) {
  const std::string noSync = "Failed to read metadata|Could not sync to first header";
  // Neither 4000 zero bytes nor an empty file holds a frame sync, and both give the same refusal.
  EXPECT_FALSE(read(file("zeros.mp3", std::string(4000, '\0'))));
  EXPECT_EQ(onlyError(), noSync);
  EXPECT_FALSE(read(file("empty.mp3", "")));
  EXPECT_EQ(onlyError(), noSync);
  // 0xFF followed by a byte whose top three bits are not all set is no sync.
  std::string almost;
  // 300 bytes in which every 0xFF is followed by 0x1F.
  for (int i = 0; i < 150; ++i) almost += "\xFF\x1F";
  EXPECT_FALSE(read(file("almost.mp3", almost)));
  EXPECT_EQ(onlyError(), noSync);
  EXPECT_FALSE(read((dir / "absent.mp3").string()));
  EXPECT_EQ(onlyError(), "Failed to read metadata|Path does not exist or access denied");

  const std::string notL3 = "Failed to read metadata|File is not MPEG 1 Layer 3 (ISO/IEC 11172-3)";
  const auto layer2 = scratch() / "layer2.mp3";
  // ffmpeg's mp2 encoder gives a Layer II stream; it is refused as not Layer III rather than as
  // unsynced.
  ASSERT_EQ(run("ffmpeg -loglevel error -y -i " + quote(sourceWav()) + " -c:a mp2 -f mp2 " + quote(layer2)), 0);
  EXPECT_FALSE(read(layer2.string()));
  EXPECT_EQ(onlyError(), notL3);

  // Without a tag, a file too short for the window is an error of the file layer.
  EXPECT_FALSE(read(file("short.mp3", frameHeader(false) + std::string(60, '\x55'))));
  // The file is 4 + 60 = 64 bytes, far fewer than the 768-byte window read from the end, so the
  // file layer reports the bad position.
  EXPECT_EQ(onlyError(), "Failed to read metadata|Bad file position: the file is too short for the header being read");
}

TEST_F(Mp3Metadata, MpegTwoAndTwoPointFiveLayerThreeHaveTheirTagAtTheirOwnOffset) {
  // LAME picks MPEG-2 for 22.05 kHz and MPEG-2.5 for 8 kHz; the tag follows their shorter side information.
  for (const auto& [rate, mode] : {std::pair{"22.05", "-m j"}, std::pair{"8", "-m m"}}) {
    SCOPED_TRACE(rate);
    const auto mp3 = scratch() / (std::string("low-") + rate + ".mp3");
    ASSERT_EQ(run(std::string("lame --quiet -V 5 ") + mode + " --resample " + rate + " " + quote(sourceWav()) + " " + quote(mp3)), 0);
    ASSERT_TRUE(read(mp3.string())) << onlyError();
    // The LAME3.100 name and a lowpass above zero show that the tag was found at the version's own
    // offset.
    EXPECT_EQ(info.of<Mp3Details>().compressor, "LAME3.100");
    EXPECT_GT(info.of<Mp3Details>().lowpass, 0);
    EXPECT_EQ(info.of<Mp3Details>().channelmode, std::string(mode) == "-m m" ? "Mono" : "Joint Stereo");
  }
}

TEST_F(Mp3Metadata, AHugeFileWithoutSyncIsRejected) {
  const auto junk = dir / "junk.mp3";
  { std::ofstream(junk).put('\0'); }
  // 200u << 20 is 209,715,200 bytes; resize_file pads the one-byte file with zeros, so the reader
  // meets nothing but zeros.
  std::filesystem::resize_file(junk, 200u << 20);  // sparse: 200 MB of zeros
  EXPECT_FALSE(read(junk.string()));
  EXPECT_EQ(onlyError(), "Failed to read metadata|Could not sync to first header");
}

TEST_F(Mp3Metadata, TheCorpusGetsItsDesignedResults) {
  SKIP_WITHOUT_CORPUS();
  struct Case {
    const char* file;
    const char* error;
    const char* compressor;
    int quality;
  };
  // Nine zero chars, compared byte for byte because the check below builds a string of exactly
  // nine chars.
  static const char kNothing[9] = {};
  // Every compressor text of a success case needs at least nine chars, since the check reads
  // exactly nine.
  const Case cases[] = {
      {"minimp3_sin1k0db_lame3100_info.mp3", "", "LAME3.100", 57},
      {"minimp3_sin1k0db_junk_noxing.mp3", "", "unknown  ", 0},
      {"minimp3_vbrtag_empty.mp3", "", "LAME3.100", 57},
      {"minimp3_vbrtag_corrupted.mp3", "", "LAME3.100", 57},
      {"minimp3_vbrtag_oob.mp3", "", kNothing, 0},  // the tag runs past the end: zero bytes
      {"minimp3_vbrtag_noflags.mp3", "Failed to read metadata|Unsupported XING flags#Please report this and it will be looked into", "", 0},
      {"minimp3_iso_compl.mp3", "", "unknown  ", 0},
      {"minimp3_iso_he_mode.mp3", "", "unknown  ", 0},
      {"minimp3_free_format.mp3", "", "unknown  ", 0},
      {"minimp3_iso_mpeg2_compl24.mp3", "", "unknown  ", 0},
      {"minimp3_iso_layer1.mp3", "Failed to read metadata|File is not MPEG 1 Layer 3 (ISO/IEC 11172-3)", "", 0},
      {"minimp3_5bytes.mp3", "Failed to read metadata|Could not sync to first header", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const bool ok = read((corpus() / "mp3" / c.file).string());
    // An empty error text marks a file expected to read; any other text is the one error it must
    // give, and the detail checks are skipped.
    if (*c.error != '\0') {
      EXPECT_FALSE(ok);
      EXPECT_EQ(onlyError(), c.error);
      continue;
    }
    EXPECT_TRUE(ok) << onlyError();
    // Nine bytes taken as they stand, so kNothing compares as nine NULs rather than as an empty
    // string.
    EXPECT_EQ(info.of<Mp3Details>().compressor, std::string(c.compressor, 9));
    EXPECT_EQ(info.of<Mp3Details>().xingquality, c.quality);
  }
}

}  // namespace
}  // namespace sonavue

/*
 * Tests the FLAC and APE header readers on files made with the sox and flac tools, on hand-built
 * byte strings and on a conformance corpus. Each fixture's read clears the error list and resets
 * FileInfo before calling the reader, so onlyError and the fields seen afterwards come from that
 * one read. Errors appear as title, '|', then message, with '#' marking line breaks. The FLAC
 * cases cover block walking, ID3v2 tags in front, refusals of width and channels, and the vendor
 * text; the APE cases cover versions, compression levels and tags in front.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "metadata/MetadataReaders.h"
#include "metadata/MetadataTestFiles.h"
#include "support/StateFixture.h"
#include "support/Tools.h"
#include "support/WavBuilder.h"

namespace sonavue {
namespace {

using namespace test;

// A FLAC block header: last flag, type, 24-bit length.
std::string blockHeader(bool last, int type, std::uint32_t length) {
  // First byte is the last-block flag in the top bit with the type in the low bits, then the
  // length in three big-endian bytes; blockHeader(false, 2, 12) gives 02 00 00 0C.
  return {static_cast<char>((last ? 0x80 : 0) | type), static_cast<char>(length >> 16), static_cast<char>(length >> 8),
          static_cast<char>(length)};
}

// STREAMINFO data for the given channels and bits.
std::string streamInfo(int channels, int bits) {
  // Bytes 10 to 12 hold the 20-bit rate 0x0AC44 = 44100, then three bits of channels minus one and
  // five bits of bits minus one split over bytes 12 and 13.
  std::string d(34, '\0');
  d[10] = '\x0A';  // 44100 Hz, upper bits
  d[11] = '\xC4';
  // For 2 channels and 24 bits: 0x40 | (1 << 1) | (23 >> 4) = 0x43, and byte 13 is (23 & 0x0F) <<
  // 4 = 0x70.
  d[12] = static_cast<char>(0x40 | ((channels - 1) << 1) | ((bits - 1) >> 4));
  d[13] = static_cast<char>(((bits - 1) & 0x0F) << 4);
  return d;
}

std::string vorbisComment(const std::string& vendor, std::uint32_t claimedLength) {
  // The claimed length can differ from the real vendor size, and the trailing zero is the comment
  // count.
  return le32(claimedLength) + vendor + le32(0);
}

class FlacMetadata : public StateFixture {
 protected:
  FileInfo info;
  bool read(const std::string& path) {
    errors.clear();
    info = FileInfo{};
    return shown(getmetaFLAC(path, info));
  }
  std::string flac(const std::string& name, const std::string& soxOptions, const std::string& flacOptions) {
    // Converts the source WAV with the given sox options, then encodes it with flac; EXPECT lets
    // the path come back even when a tool fails.
    const auto wav = scratch() / (name + ".wav");
    const auto out = scratch() / name;
    EXPECT_EQ(run("sox " + quote(sourceWav()) + " " + soxOptions + " " + quote(wav)), 0);
    EXPECT_EQ(run("flac -s -f " + flacOptions + " -o " + quote(out) + " " + quote(wav)), 0);
    return out.string();
  }
  std::string vendorOf(const std::string& path) {
    const Captured out = capture("metaflac --show-vendor-tag " + quote(path));
    // Yields an empty string when metaflac prints nothing.
    return out.lines.empty() ? std::string() : out.lines[0];
  }
  static std::string expectedVendor(std::string vendor) {
    // Removes the first "reference " (10 characters) and appends " (reference)", so "reference
    // libFLAC 1.3.2 20170101" becomes "libFLAC 1.3.2 20170101 (reference)".
    const auto at = vendor.find("reference ");
    if (at == std::string::npos) return vendor;
    return vendor.erase(at, 10) + " (reference)";
  }
};

TEST_F(FlacMetadata, FlacFilesWithTheirVendorText) {
  // Each row is file name, sox options, flac options and the expected bits per sample.
  for (const auto& [name, sox, options, bits] :
       std::vector<std::tuple<std::string, std::string, std::string, int>>{{"16.flac", "-b 16", "", 16},
                                                                            {"24.flac", "-b 24", "", 24},
                                                                            {"nopad.flac", "-b 16", "--no-padding", 16},
                                                                            {"seek.flac", "-b 24 -c 1", "-S 1s", 24}}) {
    SCOPED_TRACE(name);
    const std::string path = flac(name, sox, options);
    ASSERT_TRUE(read(path)) << onlyError();
    EXPECT_EQ(info.bitspersample, bits);
    EXPECT_EQ(info.of<FlacDetails>().vendor, expectedVendor(vendorOf(path)));
    EXPECT_TRUE(info.of<FlacDetails>().vendor.ends_with(" (reference)"));
  }
}

TEST_F(FlacMetadata, OtherBlocksBeforeTheCommentAndATagInFrontAreWalkedPast) {
  // 42 bytes is the 4-byte marker, the 4-byte block header and the 34-byte STREAMINFO; with no
  // padding a seek table follows, so STREAMINFO is not flagged last and a block can go after it.
  const std::string bytes = readFile(flac("base.flac", "-b 16", "-S 1s --no-padding"));
  // An application block right after STREAMINFO (which is not the last block).
  std::string withApp = bytes.substr(0, 42) + blockHeader(false, 2, 12) + "TEST" + std::string(8, 'a') + bytes.substr(42);
  // The application block's length of 12 covers the four-byte id "TEST" and eight bytes of data.
  ASSERT_TRUE(read(file("app.flac", withApp)));
  EXPECT_EQ(info.of<FlacDetails>().vendor, expectedVendor(vendorOf((scratch() / "base.flac").string())));
  // An ID3v2 tag of 300 bytes in front.
  ASSERT_TRUE(read(file("id3.flac", std::string("ID3\x04\0\0\0\0\x02\x22", 10) + std::string(290, '\0') + bytes)));
  EXPECT_EQ(info.channels, 2);
  EXPECT_EQ(info.of<FlacDetails>().vendor, expectedVendor(vendorOf((scratch() / "base.flac").string())));
}

TEST_F(FlacMetadata, RefusalsKeepWhatWasSetBefore) {
  EXPECT_FALSE(read(flac("8.flac", "-b 8", "")));
  EXPECT_EQ(onlyError(), "Failed to load file|Sonavue only supports 16bit and 24bit files#The file selected reports 8bits per sample");
  // read resets info first, so this 2 was set by the refused read before it gave up on the width.
  EXPECT_EQ(info.channels, 2);
  // With both 8 bits and 6 channels the channel error is the one reported.
  EXPECT_FALSE(read(flac("6ch.flac", "-b 8 -c 6", "--channel-map=none")));
  EXPECT_EQ(onlyError(), "Failed to load file|Sonavue only supports up to 2 channels#The file selected reports 6 channels");
  // The only block is type 4, not STREAMINFO, so the reader cannot sync.
  EXPECT_FALSE(read(file("nosi.flac", "fLaC" + blockHeader(true, 4, 20) + std::string(20, 'x'))));
  EXPECT_EQ(onlyError(), "Failed to read metadata|Unable to sync to streaminfo header");
  // The marker is not compared: any four bytes will do.
  EXPECT_TRUE(read(file("nomarker.flac", "XXXX" + blockHeader(true, 0, 34) + streamInfo(2, 16))));
  // With no comment block the vendor stays "unknown".
  EXPECT_EQ(info.of<FlacDetails>().vendor, "unknown");
}

TEST_F(FlacMetadata, VendorLengthsAndTheReferenceRewrite) {
  // Builds STREAMINFO, then a last comment block whose header length matches the built comment
  // data.
  const auto withVendor = [&](const std::string& vendor, std::uint32_t claimed) {
    const std::string vc = vorbisComment(vendor, claimed);
    return read(file("v.flac", "fLaC" + blockHeader(false, 0, 34) + streamInfo(2, 24) +
                                   blockHeader(true, 4, static_cast<std::uint32_t>(vc.size())) + vc));
  };
  // A 7-character vendor gives "unknown" yet the read still succeeds; 8 to 128 characters are
  // kept, and 129 falls back to "unknown".
  ASSERT_TRUE(withVendor("1234567", 7));
  EXPECT_EQ(info.of<FlacDetails>().vendor, "unknown");
  ASSERT_TRUE(withVendor("12345678", 8));
  EXPECT_EQ(info.of<FlacDetails>().vendor, "12345678");
  ASSERT_TRUE(withVendor(std::string(128, 'v'), 128));
  EXPECT_EQ(info.of<FlacDetails>().vendor, std::string(128, 'v'));
  ASSERT_TRUE(withVendor(std::string(129, 'v'), 129));
  EXPECT_EQ(info.of<FlacDetails>().vendor, "unknown");
  ASSERT_TRUE(withVendor("reference libFLAC 1.3.2 20170101", 32));
  EXPECT_EQ(info.of<FlacDetails>().vendor, "libFLAC 1.3.2 20170101 (reference)");
  // Every "reference " is removed before the one suffix is added.
  ASSERT_TRUE(withVendor("a reference b reference c", 25));
  EXPECT_EQ(info.of<FlacDetails>().vendor, "a b c (reference)");
  // A claimed length with the top of 32 bits set is reported as overflow and the read fails.
  EXPECT_FALSE(withVendor("x", 0x80000000u));
  EXPECT_EQ(onlyError(), "Failed to read metadata|Overflow: a header field holds a number too large for 32 bits");
}

TEST_F(FlacMetadata, AWalkWithoutALastBlockStopsAtTheEndOfTheFile) {
  // No block is flagged last: after a 10-byte padding block, a header claims 0xFFFFFF bytes past
  // the end, and the read still succeeds with "unknown".
  ASSERT_TRUE(read(file("open.flac", "fLaC" + blockHeader(false, 0, 34) + streamInfo(1, 16) + blockHeader(false, 1, 10) +
                                          std::string(10, '\0') + blockHeader(false, 3, 0xFFFFFF))));
  EXPECT_EQ(info.of<FlacDetails>().vendor, "unknown");
  // The file ends right after STREAMINFO, with no further header to read.
  ASSERT_TRUE(read(file("bare.flac", "fLaC" + blockHeader(false, 0, 34) + streamInfo(1, 16))));
  EXPECT_EQ(info.of<FlacDetails>().vendor, "unknown");
}

TEST_F(FlacMetadata, TheConformanceFilesGetTheirDesignedResults) {
  SKIP_WITHOUT_CORPUS();
  // An empty error means the read must succeed and match the vendor; otherwise the vendor is not
  // checked.
  struct Case {
    const char* file;
    const char* error;
    const char* vendor;
  };
  const char* const noStreamInfo = "Failed to read metadata|Unable to sync to streaminfo header";
  // Some faulty files are still expected to read cleanly and give their vendor.
  const Case cases[] = {
      {"ietf_subset01_blocksize4096.flac", "", "libFLAC 1.3.2 20170101 (reference)"},
      {"ietf_subset24_variable_blocksize.flac", "", "Flake SVN-r264"},
      {"ietf_subset28_24bit_96k.flac", "", "libFLAC 1.3.2 20170101 (reference)"},
      {"ietf_subset45_no_total_samples.flac", "", "libFLAC 1.3.2 20170101 (reference)"},
      {"ietf_subset47_only_streaminfo.flac", "", "unknown"},
      {"ietf_subset54_20000_comments.flac", "", "libFLAC 1.3.2 20170101 (reference)"},
      {"ietf_subset60_mono.flac", "", "libFLAC IRLS-subblock beta 20211111"},
      {"ietf_subset63_24bit_mono.flac", "", "libFLAC git-7b27c899 20220714 (reference)"},
      {"ietf_faulty03_wrong_bit_depth.flac", "", "libFLAC 1.4.1 20220922 (reference)"},
      {"ietf_faulty10_invalid_vc.flac", "", "libFLAC 1.3.3 20190804 (reference)"},
      {"ietf_faulty11_bad_block_length.flac", "", "libFLAC 1.3.3 20190804 (reference)"},
      {"ietf_subset22_12bit.flac",
       "Failed to load file|Sonavue only supports 16bit and 24bit files#The file selected reports 12bits per sample", ""},
      {"ietf_uncommon07_15bit.flac",
       "Failed to load file|Sonavue only supports 16bit and 24bit files#The file selected reports 15bits per sample", ""},
      {"ietf_subset38_3ch.flac",
       "Failed to load file|Sonavue only supports up to 2 channels#The file selected reports 3 channels", ""},
      {"ietf_subset43_8ch.flac",
       "Failed to load file|Sonavue only supports up to 2 channels#The file selected reports 8 channels", ""},
      {"ietf_faulty04_wrong_channels.flac",
       "Failed to load file|Sonavue only supports up to 2 channels#The file selected reports 5 channels", ""},
      {"ietf_faulty06_no_streaminfo.flac", noStreamInfo, ""},
      {"ietf_faulty07_streaminfo_not_first.flac", noStreamInfo, ""},
      {"ietf_uncommon10_no_fLaC_marker.flac", noStreamInfo, ""},
      {"ietf_uncommon11_leading_junk.flac", noStreamInfo, ""},
      {"claxon_no_streaminfo_huge_vendor.flac", noStreamInfo, ""},
      {"claxon_vc_block_16mb.flac", noStreamInfo, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const bool ok = read((corpus() / "flac" / c.file).string());
    // Tests for an empty error string by its first character.
    if (*c.error != '\0') {
      EXPECT_FALSE(ok);
      EXPECT_EQ(onlyError(), c.error);
    } else {
      EXPECT_TRUE(ok) << onlyError();
      EXPECT_EQ(info.of<FlacDetails>().vendor, c.vendor);
    }
  }
}

class ApeMetadata : public StateFixture {
 protected:
  FileInfo info;
  bool read(const std::string& path) {
    errors.clear();
    info = FileInfo{};
    return shown(getmetaAPE(path, info));
  }
  bool readHeader(std::uint16_t version, std::uint16_t level, std::uint16_t bits, std::uint16_t channels,
                  const std::string& prefix = "") {
    // Offsets from the marker: version at 4, compression level at 52, bits at 68, channels at 70
    // and the 32-bit rate 44100 at 72, followed by 100 zero bytes.
    std::string bytes = prefix + "MAC " + le16(version) + std::string(46, '\0') + le16(level) + std::string(14, '\0') +
                        le16(bits) + le16(channels) + le32(44100) + std::string(100, '\0');
    return read(file("h.ape", bytes));
  }
};

TEST_F(ApeMetadata, VersionsAndLevels) {
  // Version 3970 is not above 3.97, so it is refused; the message shows it divided by 1000 to two
  // places, "3.97", and 3950 shows as "3.95".
  EXPECT_FALSE(readHeader(3970, 2000, 16, 2));
  EXPECT_EQ(onlyError(), "Failed to load file|Sonavue only supports APE files newer than version 3.97. The file selected is "
                         "3.97#Support for older format files is coming soon");
  EXPECT_EQ(info.of<ApeDetails>().apeversion, 3970);  // set even when refused
  EXPECT_FALSE(readHeader(3950, 2000, 16, 2));
  EXPECT_EQ(onlyError(), "Failed to load file|Sonavue only supports APE files newer than version 3.97. The file selected is "
                         "3.95#Support for older format files is coming soon");
  // 3971 is accepted, and level 4000 names "Extra High".
  EXPECT_TRUE(readHeader(3971, 4000, 24, 2));
  EXPECT_EQ(info.of<ApeDetails>().apelevel, "Extra High");
  EXPECT_EQ(info.bitspersample, 24);
  // A level of 1500 matches no named level and is reported as a missing header.
  EXPECT_FALSE(readHeader(3990, 1500, 16, 2));
  EXPECT_EQ(onlyError(), "Failed to load file|Unable to locate APE header");
  EXPECT_FALSE(readHeader(3990, 2000, 16, 6));
  EXPECT_EQ(onlyError(), "Failed to load file|Sonavue only supports up to 2 channels#The file selected reports 6 channels");
  EXPECT_FALSE(readHeader(3990, 2000, 8, 6));  // the width is checked first
  EXPECT_EQ(onlyError(), "Failed to load file|Sonavue only supports 16bit and 24bit files#The file selected reports 8bits per sample");
  // An ID3v2 tag in front (here 16 bytes, then one with a footer) is stepped over; one of the wrong size is not.
  EXPECT_TRUE(readHeader(3990, 2000, 16, 2, std::string("ID3\x04\0\0\0\0\0\x10", 10) + std::string(16, '\0')));
  EXPECT_EQ(info.of<ApeDetails>().apelevel, "Normal");
  // Flag 0x10 marks a footer: 10 header + 2 data + 10 footer = 22 bytes, matching the 10 + 12
  // given.
  EXPECT_TRUE(readHeader(3990, 3000, 16, 2, std::string("ID3\x04\0\x10\0\0\0\x02", 10) + std::string(12, '\0')));
  EXPECT_EQ(info.of<ApeDetails>().apelevel, "High");
  // A size of 17 with only 16 bytes after the header skips one byte past the marker's start, so no
  // marker is found.
  EXPECT_FALSE(readHeader(3990, 2000, 16, 2, std::string("ID3\x04\0\0\0\0\0\x11", 10) + std::string(16, '\0')));
  EXPECT_EQ(onlyError(), "Failed to load file|This file doesn't appear to be a valid APE file (file descriptor missing)");
  // A version of 40000 gets the overflow message rather than a version message.
  EXPECT_FALSE(readHeader(40000, 2000, 16, 2));
  EXPECT_EQ(onlyError(), "Failed to read metadata|Overflow: a header field holds a number too large for 32 bits");
  // Two bytes are too few to hold the marker.
  EXPECT_FALSE(read(file("tiny.ape", "MA")));
  EXPECT_EQ(onlyError(), "Failed to load file|This file doesn't appear to be a valid APE file (file descriptor missing)");
}

TEST_F(ApeMetadata, TheCorpusGetsItsDesignedResults) {
  SKIP_WITHOUT_CORPUS();
  const char* const levels[] = {"Fast", "Normal", "High", "Extra High", "Insane"};
  // Level n maps to file suffix "c" n "000" and to levels[n - 1], for both sine and chirp files.
  for (int level = 1; level <= 5; ++level) {
    for (const char* kind : {"sine", "chirp"}) {
      const std::string name = std::string("ombs_") + kind + "_16s_c" + std::to_string(level) + "000.ape";
      SCOPED_TRACE(name);
      ASSERT_TRUE(read((corpus() / "ape" / name).string())) << onlyError();
      EXPECT_EQ(info.of<ApeDetails>().apelevel, levels[level - 1]);
      EXPECT_EQ(info.of<ApeDetails>().apeversion, 3990);
      EXPECT_EQ(info.channels, 2);
    }
  }
  // 24-bit and mono files are accepted, while 8 and 32 bits are refused with the width message.
  ASSERT_TRUE(read((corpus() / "ape" / "ombs_sine_24s_c2000.ape").string()));
  EXPECT_EQ(info.bitspersample, 24);
  ASSERT_TRUE(read((corpus() / "ape" / "mediafile_full.ape").string()));
  EXPECT_EQ(info.channels, 1);
  const std::string widthMessage = "Failed to load file|Sonavue only supports 16bit and 24bit files#The file selected reports ";
  EXPECT_FALSE(read((corpus() / "ape" / "ombs_sine_8s_c2000.ape").string()));
  EXPECT_EQ(onlyError(), widthMessage + "8bits per sample");
  EXPECT_FALSE(read((corpus() / "ape" / "ombs_sine_32s_c2000.ape").string()));
  EXPECT_EQ(onlyError(), widthMessage + "32bits per sample");
  ASSERT_TRUE(read((corpus() / "ape" / "lofty_full_test.ape").string())) << onlyError();  // behind an ID3v2 tag
  EXPECT_EQ(info.of<ApeDetails>().apeversion, 3990);
  // Version 3.92 is below the limit and gets the version message.
  EXPECT_FALSE(read((corpus() / "ape" / "mediafile_oldape.ape").string()));
  EXPECT_EQ(onlyError(), "Failed to load file|Sonavue only supports APE files newer than version 3.97. The file selected is "
                         "3.92#Support for older format files is coming soon");
}

}  // namespace
}  // namespace sonavue

/*
 * Tests the bit-string helpers used by the header readers: ByteToBits writes the low bits of a
 * value as '0'/'1' text, BitsToLong reads such text back most significant bit first and throws
 * BitOverflow when the value passes 2147483647, and Mid cuts substrings by one-based position.
 */
#include "metadata/BitReader.h"

#include <gtest/gtest.h>

#include <string>

namespace sonavue {
namespace {

TEST(ModBITIO, ByteToBits) {
  EXPECT_EQ(ByteToBits(5, 8), "00000101");
  EXPECT_EQ(ByteToBits(255, 8), "11111111");
  EXPECT_EQ(ByteToBits(0, 8), "00000000");
  EXPECT_EQ(ByteToBits(0x1FF, 8), "11111111");  // bits above the width are dropped
  EXPECT_EQ(ByteToBits(77, 0), "");
}

TEST(ModBITIO, BitsToNumbers) {
  EXPECT_EQ(BitsToLong(""), 0);
  const std::string size28 = "0000001000000010000000100000001";
  ASSERT_EQ(size28.size(), 31u);
  // Leading zeros add nothing, so a 28-bit field reads the same with or without padding in front.
  EXPECT_EQ(BitsToLong("0000" + size28.substr(3)), BitsToLong(size28.substr(3)));
  EXPECT_EQ(BitsToLong(ByteToBits(0x03, 8) + ByteToBits(0xE8, 8)), 1000);  // stored E8 03, least significant first
  EXPECT_EQ(BitsToLong(std::string(31, '1')), 2147483647);
  // 32 characters are accepted while the top bit is 0, as the value still fits.
  EXPECT_EQ(BitsToLong("0" + std::string(31, '1')), 2147483647);
  const std::string top = "1" + std::string(31, '0');
  // With the top of 32 bits set the value passes 2147483647, so it throws rather than wrapping
  // negative; longer strings throw too.
  EXPECT_THROW(BitsToLong(top), BitOverflow);
  EXPECT_THROW(BitsToLong("1" + std::string(40, '0')), BitOverflow);
}

TEST(ModBITIO, MidCutsByOneBasedPosition) {
  EXPECT_EQ(Mid("abcdef", 2, 3), "bcd");
  EXPECT_EQ(Mid("abcdef", 5), "ef");
  EXPECT_EQ(Mid("abcdef", 5, 10), "ef");
  // A start past the end, or a start of 0, gives an empty string rather than an error.
  EXPECT_EQ(Mid("abcdef", 7, 1), "");
  EXPECT_EQ(Mid("abcdef", 0, 1), "");
}

}  // namespace
}  // namespace sonavue

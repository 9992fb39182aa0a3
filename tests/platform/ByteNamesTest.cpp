#include "platform/ByteNames.h"

#include <gtest/gtest.h>

namespace sonavue {
namespace {

TEST(ByteNames, Utf8IsToldFromOtherBytesAndBase64GivesEveryByteBack) {
  EXPECT_TRUE(isValidUtf8("plain/caf\xc3\xa9/\xf0\x9f\x8e\xb5.flac"));
  EXPECT_FALSE(isValidUtf8("caf\xe9.wav"));         // Latin-1
  EXPECT_FALSE(isValidUtf8("\xc0\xaf"));            // an overlong slash
  EXPECT_FALSE(isValidUtf8("\xed\xa0\x80"));        // a surrogate
  EXPECT_FALSE(isValidUtf8("cut \xe2\x82"));        // ends inside a character
  for (const std::string& bytes : {std::string(), std::string("a"), std::string("ab"), std::string("abc"),
                                  std::string("caf\xe9\x00\xff", 6)}) {
    EXPECT_EQ(fromBase64(toBase64(bytes)), bytes);
  }
  EXPECT_EQ(toBase64("caf\xe9.wav"), "Y2Fm6S53YXY=");
  EXPECT_EQ(fromBase64("Y2Fm6S53YXY"), std::nullopt);   // not a whole group
  EXPECT_EQ(fromBase64("Y2=m6S53YXY="), std::nullopt);  // padding inside
}

}  // namespace
}  // namespace sonavue

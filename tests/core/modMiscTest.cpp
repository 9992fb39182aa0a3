#include "core/modMisc.h"

#include <gtest/gtest.h>

namespace sonavue {
namespace {

TEST(Fmttime, MinutesAndSecondsThenHours) {
  EXPECT_EQ(fmttime(0), "00:00");
  EXPECT_EQ(fmttime(59), "00:59");
  EXPECT_EQ(fmttime(205), "03:25");
  EXPECT_EQ(fmttime(3599), "59:59");
  EXPECT_EQ(fmttime(3600), "1:00:00");
  EXPECT_EQ(fmttime(3725), "1:02:05");
  EXPECT_EQ(fmttime(24 * 3600 + 61), "01:01");  // hours wrap at a day
  EXPECT_EQ(fmttime(40000), "11:06:40");         // past the 16-bit range, no overflow
}

TEST(ExpandLineBreaks, EveryHashIsALineBreak) {
  EXPECT_EQ(expandLineBreaks("one paragraph", "\r\n"), "one paragraph");
  EXPECT_EQ(expandLineBreaks("a#b##c#", "\r\n"), "a\r\nb\r\n\r\nc\r\n");
}

}  // namespace
}  // namespace sonavue

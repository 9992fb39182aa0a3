/*
 * Tests the locale-aware number text helpers: formatDigits rounds the exact binary value half away
 * from zero to a fixed count of decimals and groups the integer digits, readBackNumber parses such
 * text back using the same locale's separators, and plainNumber gives the shortest digits that
 * round-trip. Each check passes a NumericLocale whose decimal point, thousands separator and
 * grouping shape the output.
 */
#include "core/NumberText.h"

#include <gtest/gtest.h>

#include <string>

namespace sonavue {
namespace {

// The default locale gives '.' as the decimal point, ',' as the separator and groups of three, as
// the checks below show.
const NumericLocale kUs;

TEST(NumberText, DigitsRoundTheExactValueHalfAwayFromZero) {
  EXPECT_EQ(formatDigits(14.25, 1, kUs), "14.3");
  EXPECT_EQ(formatDigits(12562.5, 0, kUs), "12,563");
  EXPECT_EQ(formatDigits(12562.5, 0, kUs, false), "12563");
  // 0.125 is exact in binary, so it is a true half and rounds away from zero to 0.13.
  EXPECT_EQ(formatDigits(0.125, 2, kUs), "0.13");
  EXPECT_EQ(formatDigits(2.675, 2, kUs), "2.67");  // the double is just below 2.675
  // Rounding carries through every digit, turning 99.96 into a three-digit integer part.
  EXPECT_EQ(formatDigits(99.96, 1, kUs), "100.0");
  EXPECT_EQ(formatDigits(1131.5, 0, kUs), "1,132");
  EXPECT_EQ(formatDigits(44.1, 0, kUs), "44");
  EXPECT_EQ(formatDigits(1234567.891, 2, kUs), "1,234,567.89");
  // A negative value that rounds to zero prints without a minus sign.
  EXPECT_EQ(formatDigits(-0.4, 0, kUs), "0");
  EXPECT_EQ(formatDigits(-2.5, 0, kUs), "-3");
  EXPECT_EQ(formatDigits(3.99, 2, kUs), "3.99");
}

TEST(NumberText, OtherLocalesSeparatorsAndGroupings) {
  NumericLocale de;
  de.decimalPoint = ",";
  de.thousandsSep = ".";
  EXPECT_EQ(formatDigits(1234.5, 1, de), "1.234,5");
  // Reading back drops this locale's '.' separators and takes ',' as the decimal point.
  EXPECT_EQ(readBackNumber("1.234,5", de), 1234.5);
  EXPECT_EQ(plainNumber(5.5, de), "5,5");
  NumericLocale indian;
  // Group sizes run from the right and the last one repeats: 12345678 splits as 678, then 45, 23
  // and 1.
  indian.grouping = std::string({char{3}, char{2}});
  EXPECT_EQ(formatDigits(12345678, 0, indian), "1,23,45,678");
  NumericLocale none;
  none.thousandsSep = "";
  // An empty separator turns grouping off.
  EXPECT_EQ(formatDigits(12345678, 0, none), "12345678");
}

TEST(NumberText, PlainNumbersAreTheShortestRoundTrip) {
  EXPECT_EQ(plainNumber(22.0, kUs), "22");
  EXPECT_EQ(plainNumber(5.5, kUs), "5.5");
  // The float nearest 0.3 prints as "0.3" because the shortest digits that give back that float
  // are used, not its longer double expansion.
  EXPECT_EQ(plainNumber(static_cast<float>(readBackNumber("0.30", kUs)), kUs), "0.3");
  EXPECT_EQ(plainNumber(56.78f, kUs), "56.78");
  EXPECT_EQ(readBackNumber("1,132", kUs), 1132.0);
}

}  // namespace
}  // namespace sonavue

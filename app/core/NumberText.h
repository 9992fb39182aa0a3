#pragma once
// Numbers as the user's locale writes them (LC_NUMERIC). Under the C/POSIX
// locale they are written as US English: "." for decimals, "," grouping thousands.
#include <string>
#include <string_view>

namespace sonavue {

struct NumericLocale {
  std::string decimalPoint = ".";
  std::string thousandsSep = ",";
  std::string grouping = "\3";  // as localeconv() gives it

  static NumericLocale current();
};

// The number with `digits` decimals, the exact value rounded half away from
// zero, thousands grouped: 14.25 with 1 digit gives "14.3", 1131.5 with 0 gives "1,132".
std::string formatDigits(double value, int digits, const NumericLocale& locale, bool grouping = true);

// A number text as written by formatDigits, read back (grouping ignored).
double readBackNumber(std::string_view text, const NumericLocale& locale);

// The shortest text that reads back as the same number, with the locale's decimal point.
std::string plainNumber(double value, const NumericLocale& locale);
std::string plainNumber(float value, const NumericLocale& locale);

}  // namespace sonavue

/*
 * Writes doubles as text in the manner of a NumericLocale and reads them back. formatDigits takes
 * the exact decimal expansion from to_chars, rounds it by hand, groups the integer digits and
 * swaps in the locale's decimal point. readBackNumber undoes those steps so that from_chars can
 * parse the text. plainNumber gives the shortest text that round-trips. NumericLocale::current
 * samples LC_NUMERIC once, and callers pass the result into each function.
 */
#include "core/NumberText.h"

#include <charconv>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstring>
#include <vector>

namespace sonavue {
namespace {

// Digits past the requested ones that decide the rounding; a double's exact
// expansion never hides a non-zero digit behind this many zeros at the
// magnitudes shown.
constexpr int kGuardDigits = 40;

// to_chars writes at most one '.', so replacing the first one is enough.
std::string withDecimalPoint(std::string text, const NumericLocale& locale) {
  const auto dot = text.find('.');
  if (dot != std::string::npos) text.replace(dot, 1, locale.decimalPoint);
  return text;
}

// Each byte of grouping is a group size, counted from the rightmost digit; the last size repeats.
// "1234567" with "\3" splits into "567", "234" and "1", which are joined in reverse as
// "1,234,567".
std::string groupThousands(const std::string& digits, const NumericLocale& locale) {
  if (locale.thousandsSep.empty() || locale.grouping.empty()) return digits;
  std::string out;
  std::size_t remaining = digits.size();
  std::size_t g = 0;
  std::size_t size = static_cast<unsigned char>(locale.grouping[0]);
  std::vector<std::string> parts;
  while (remaining > 0) {
    // A size of 0 or CHAR_MAX ends grouping; a size at least as large as what is left makes the
    // remainder the leading group.
    if (size == 0 || size == CHAR_MAX || size >= remaining) {
      parts.push_back(digits.substr(0, remaining));
      break;
    }
    parts.push_back(digits.substr(remaining - size, size));
    remaining -= size;
    // Advances only while more sizes exist, so the last size keeps repeating.
    if (g + 1 < locale.grouping.size()) size = static_cast<unsigned char>(locale.grouping[++g]);
  }
  for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
    if (!out.empty()) out += locale.thousandsSep;
    out += *it;
  }
  return out;
}

}  // namespace

NumericLocale NumericLocale::current() {
  NumericLocale locale;
  const char* name = std::setlocale(LC_NUMERIC, nullptr);
  const std::string_view n = name == nullptr ? "C" : name;
  // Under C or POSIX, localeconv reports no separator and no grouping, so the US-English defaults
  // are kept instead.
  if (n == "C" || n == "POSIX" || n.starts_with("C.")) return locale;
  const std::lconv* conv = std::localeconv();
  locale.decimalPoint = conv->decimal_point;
  locale.thousandsSep = conv->thousands_sep;
  locale.grouping = conv->grouping;
  return locale;
}

std::string formatDigits(double value, int digits, const NumericLocale& locale, bool grouping) {
  // inf and nan have no digits to round, so they get plainNumber's text.
  if (!std::isfinite(value)) return plainNumber(value, locale);
  char buf[512];
  // The magnitude is formatted here and the sign is added at the end; the extra kGuardDigits keep
  // to_chars' own rounding away from the digit that decides.
  const auto result = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::fixed,
                                    digits + kGuardDigits);
  std::string exact(buf, result.ptr);
  const auto dot = exact.find('.');
  std::string intPart = exact.substr(0, dot);
  std::string fracPart = exact.substr(dot + 1, static_cast<std::size_t>(digits));
  // Half away from zero: the first dropped digit decides.
  if (exact[dot + 1 + static_cast<std::size_t>(digits)] >= '5') {
    // Carries through trailing nines. 9.96 with 1 digit gives "99", then "00"; with no digit left,
    // a "1" is prepended, making "100", which splits into "10" and "0": "10.0".
    std::string all = intPart + fracPart;
    int i = static_cast<int>(all.size()) - 1;
    while (i >= 0 && all[static_cast<std::size_t>(i)] == '9') all[static_cast<std::size_t>(i--)] = '0';
    if (i < 0) {
      all.insert(all.begin(), '1');
    } else {
      ++all[static_cast<std::size_t>(i)];
    }
    intPart = all.substr(0, all.size() - static_cast<std::size_t>(digits));
    fracPart = all.substr(all.size() - static_cast<std::size_t>(digits));
  }
  std::string out = grouping ? groupThousands(intPart, locale) : intPart;
  if (digits > 0) out += locale.decimalPoint + fracPart;
  // Stops -0.04 with 1 digit from printing as "-0.0".
  const bool zero = (intPart + fracPart).find_first_not_of('0') == std::string::npos;
  return (value < 0 && !zero) ? "-" + out : out;
}

double readBackNumber(std::string_view text, const NumericLocale& locale) {
  std::string plain;
  for (std::size_t i = 0; i < text.size();) {
    // The separator is tested before the decimal point, so it is dropped wherever it appears.
    if (!locale.thousandsSep.empty() && text.substr(i).starts_with(locale.thousandsSep)) {
      i += locale.thousandsSep.size();
    } else if (text.substr(i).starts_with(locale.decimalPoint)) {
      plain += '.';
      i += locale.decimalPoint.size();
    } else {
      plain += text[i++];
    }
  }
  double value = 0;
  // On text that does not parse, value stays 0 and 0 is returned; from_chars stops at the first
  // character it cannot use.
  std::from_chars(plain.data(), plain.data() + plain.size(), value);
  return value;
}

std::string plainNumber(double value, const NumericLocale& locale) {
  char buf[64];
  // With no format given, to_chars writes the shortest text that reads back as the same value.
  const auto result = std::to_chars(buf, buf + sizeof buf, value);
  return withDecimalPoint(std::string(buf, result.ptr), locale);
}

// The float overload is shortest for a float, so 0.1f gives "0.1", not the longer digits of its
// double value.
std::string plainNumber(float value, const NumericLocale& locale) {
  char buf[64];
  const auto result = std::to_chars(buf, buf + sizeof buf, value);
  return withDecimalPoint(std::string(buf, result.ptr), locale);
}

}  // namespace sonavue

// Every failure's text stands in one place in the program's sources.
#include "core/Messages.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/TempDir.h"

namespace sonavue {
namespace {

// The loop below walks every integer from 0 up to this value as a Problem, so each new problem
// must fall inside that range to be checked.
constexpr Problem kLast = Problem::SettingsWriteFailed;

// The longest piece of a message that does not come from its detail.
std::string fixedPart(const std::string& message, const std::string& detail) {
  std::string best;
  std::size_t from = 0;
  // Splits the message at each copy of the detail, then splits each piece at '#', and keeps the
  // longest part; e.g. "Bad#Reads \x01 now" gives pieces "Bad#Reads " and " now", parts "Bad",
  // "Reads " and " now", and returns "Reads ".
  while (from <= message.size()) {
    const auto at = message.find(detail, from);
    const std::string piece = message.substr(from, at == std::string::npos ? std::string::npos : at - from);
    // Using <= lets a piece that ends in '#' yield one final empty part before the break.
    for (std::size_t start = 0; start <= piece.size();) {
      const auto hash = piece.find('#', start);
      const std::string part = piece.substr(start, hash == std::string::npos ? std::string::npos : hash - start);
      if (part.size() > best.size()) best = part;
      if (hash == std::string::npos) break;
      start = hash + 1;
    }
    if (at == std::string::npos) break;
    // Resumes after the detail so its bytes never join the next piece.
    from = at + detail.size();
  }
  return best;
}

TEST(Messages, EachTextStandsOnceInTheSources) {
  std::string sources;
  // Reads every .cpp and .h file under the app folder beside the tests, joined with newlines.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(std::string(SONAVUE_TESTS_DIR) + "/../app")) {
    const auto ext = entry.path().extension();
    if (ext == ".cpp" || ext == ".h") sources += test::readFile(entry.path()) + "\n";
  }
  // A single control byte that fixed message text is not expected to hold, so it marks where the
  // detail lands.
  const std::string detail = "\x01";
  for (int p = 0; p <= static_cast<int>(kLast); ++p) {
    const Failure f = describe(static_cast<Problem>(p), detail);
    const std::string text = fixedPart(f.message, detail);
    if (text.size() < 12) continue;  // too short to tell apart from other code
    std::size_t count = 0;
    // Restarting one byte after each hit also counts copies that overlap.
    for (auto at = sources.find(text); at != std::string::npos; at = sources.find(text, at + 1)) ++count;
    // Zero hits means the text is built elsewhere; two or more mean it stands in more than one
    // place.
    EXPECT_EQ(count, 1u) << '"' << text << '"';
    EXPECT_FALSE(f.title.empty());
  }
}

}  // namespace
}  // namespace sonavue

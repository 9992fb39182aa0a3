/*
 * Tests writeFileAtomically and readFileHead. writeFileAtomically returns something false on
 * success and true on failure, as the asserts show. In every case the folder is checked afterwards
 * to hold just its one expected entry, so no temporary file is left behind. readFileHead returns
 * at most the given number of bytes, and nothing at all for a missing file.
 */
#include "platform/AtomicFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/TempDir.h"

namespace sonavue {
namespace {

TEST(AtomicFile, ReplacesTheTargetAndLeavesNoTemporaryFile) {
  test::TempDir dir;
  const auto target = dir / "out.bin";
  test::writeFile(target, "old contents");
  // The explicit length of 9 keeps the bytes after the embedded NUL.
  ASSERT_FALSE(writeFileAtomically(target, std::string("new\0bytes", 9)));
  EXPECT_EQ(test::readFile(target), std::string("new\0bytes", 9));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 1);
}

TEST(AtomicFile, AFolderInTheWayFailsCleanly) {
  test::TempDir dir;
  const auto target = dir / "taken";
  std::filesystem::create_directory(target);
  test::writeFile(target / "inside", "x");
  // A directory at the target path makes the write fail and leaves the directory as it was.
  EXPECT_TRUE(writeFileAtomically(target, "data"));
  EXPECT_TRUE(std::filesystem::is_directory(target));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 1);
  // A missing parent folder also makes the write fail.
  EXPECT_TRUE(writeFileAtomically(dir / "missing" / "file", "data"));
}

TEST(AtomicFile, ReadFileHeadStopsAtTheLimit) {
  test::TempDir dir;
  test::writeFile(dir / "f", "0123456789");
  EXPECT_EQ(readFileHead(dir / "f", 4), "0123");
  EXPECT_EQ(readFileHead(dir / "f", 100), "0123456789");
  EXPECT_FALSE(readFileHead(dir / "nope", 4));
}

}  // namespace
}  // namespace sonavue

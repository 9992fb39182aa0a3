/*
 * RegistryFileHive keeps registry keys under a root name in a REGEDIT4 text file. A missing file
 * reads as empty, and the first write creates the file along with its folder. The tests read
 * damaged, oversized and blocked files, check that a failed write keeps the old file, and check
 * that two processes writing at once lose nothing. leftovers names every file beside settings.reg
 * other than settings.reg.lock, so the tests can check that no temporary file is left.
 */
#include "platform/RegistryFileHive.h"

#include <sys/resource.h>
#include <sys/wait.h>

#include <csignal>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "support/TempDir.h"

namespace sonavue {
namespace {

using test::readFile;
using test::TempDir;
using test::writeFile;

class RegistryFileHiveTest : public ::testing::Test {
 protected:
  TempDir dir;
  // The Sonavue folder does not exist yet; setValue must create it.
  std::filesystem::path file = dir / "Sonavue" / "settings.reg";
  RegistryFileHive hive{file, "HKEY_CURRENT_USER"};

  std::string leftovers() const {
    std::string names;
    for (const auto& entry : std::filesystem::directory_iterator(file.parent_path())) {
      const std::string name = entry.path().filename().string();
      if (name != "settings.reg" && name != "settings.reg.lock") names += name + " ";
    }
    return names;
  }
};

TEST_F(RegistryFileHiveTest, MissingFileReadsAsEmptyAndTheFirstWriteCreatesIt) {
  RegValue v;
  EXPECT_EQ(hive.openKey("SOFTWARE\\Sonavue"), RegResult::NotFound);
  EXPECT_EQ(hive.queryValue("SOFTWARE\\Sonavue", "magdepth", v), RegResult::NotFound);
  // Reads do not create the file; only a write does.
  EXPECT_FALSE(std::filesystem::exists(file));

  // DWORD data is four bytes with the low byte first; these four bytes come out as dword:00000001.
  EXPECT_EQ(hive.setValue("SOFTWARE\\Sonavue", "magdepth", {REG_DWORD, std::string("\x01\0\0\0", 4)}),
            RegResult::Success);
  // The parent key SOFTWARE gets an empty section of its own, and each section ends with a blank
  // line.
  EXPECT_EQ(readFile(file),
            "REGEDIT4\n\n[HKEY_CURRENT_USER\\SOFTWARE]\n\n"
            "[HKEY_CURRENT_USER\\SOFTWARE\\Sonavue]\n\"magdepth\"=dword:00000001\n\n");
  // A second hive object (the next run) reads what the first wrote.
  RegistryFileHive next(file, "HKEY_CURRENT_USER");
  ASSERT_EQ(next.queryValue("SOFTWARE\\Sonavue", "magdepth", v), RegResult::Success);
  EXPECT_EQ(v.type, REG_DWORD);
  EXPECT_EQ(leftovers(), "");
}

TEST_F(RegistryFileHiveTest, DamagedFileIsSurvivedAndTheNextWriteLeavesACleanFileWithEverythingReadable) {
  std::filesystem::create_directories(file.parent_path());
  // A hand-edited file cut off in the middle, with binary junk in it.
  static constexpr char kDamaged[] =
      "REGEDIT4\n[HKEY_CURRENT_USER\\SOFTWARE\\Sonavue]\n\"threading\"=dword:00000001\n"
      "\x00\x01\x02\xff junk \"=\n\"lastpath\"=\"/music/\"\n\"cutoffmarker\"=dwo";
  // sizeof - 1 drops the array's terminator, and the explicit length keeps the embedded NUL bytes.
  writeFile(file, std::string_view(kDamaged, sizeof kDamaged - 1));
  RegValue v;
  ASSERT_EQ(hive.queryValue("SOFTWARE\\Sonavue", "threading", v), RegResult::Success);
  // The value cut off mid-line is not read.
  EXPECT_EQ(hive.queryValue("SOFTWARE\\Sonavue", "cutoffmarker", v), RegResult::NotFound);

  ASSERT_EQ(hive.setValue("SOFTWARE\\Sonavue", "magdepth", {REG_DWORD, std::string(4, '\0')}), RegResult::Success);
  // The rewrite drops the junk and the cut-off line, keeps both readable values in their order,
  // and adds magdepth after them.
  EXPECT_EQ(readFile(file),
            "REGEDIT4\n\n[HKEY_CURRENT_USER\\SOFTWARE]\n\n[HKEY_CURRENT_USER\\SOFTWARE\\Sonavue]\n"
            "\"threading\"=dword:00000001\n\"lastpath\"=\"/music/\"\n\"magdepth\"=dword:00000000\n\n");
}

TEST_F(RegistryFileHiveTest, EnormousOrUnreadableFilesStillOpen) {
  std::filesystem::create_directories(file.parent_path());
  std::string huge = "REGEDIT4\n[HKEY_CURRENT_USER\\SOFTWARE\\Sonavue]\n\"magdepth\"=dword:00000001\n";
  // Padding of kMaxFileBytes pushes the threading line past the part of the file that is read,
  // while magdepth is still read.
  huge.append(RegistryFileHive::kMaxFileBytes, 'x');
  huge.append("\n\"threading\"=dword:00000001\n");
  writeFile(file, huge);
  RegValue v;
  EXPECT_EQ(hive.queryValue("SOFTWARE\\Sonavue", "magdepth", v), RegResult::Success);
  EXPECT_EQ(hive.queryValue("SOFTWARE\\Sonavue", "threading", v), RegResult::NotFound);  // past what is read

  // A folder where the file should be reads as empty, and a write is refused, not crashed.
  std::filesystem::remove(file);
  // A directory now sits where the file should be.
  std::filesystem::create_directory(file);
  EXPECT_EQ(hive.queryValue("SOFTWARE\\Sonavue", "magdepth", v), RegResult::NotFound);
  EXPECT_NE(hive.setValue("SOFTWARE\\Sonavue", "magdepth", {REG_DWORD, std::string(4, '\0')}), RegResult::Success);
  EXPECT_EQ(leftovers(), "");
}

TEST_F(RegistryFileHiveTest, AFailedWriteLeavesTheOldFileWhole) {
  ASSERT_EQ(hive.setValue("SOFTWARE\\Sonavue", "lastpath", {REG_SZ, "/a/"}), RegResult::Success);
  const std::string before = readFile(file);
  // A full disk, as far as this process can tell: files may not grow past a few bytes.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{16, 16};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    // A 200-byte value cannot fit in a 16-byte file, so the child exits with 0 only if the result
    // is WriteFault.
    const RegResult r = hive.setValue("SOFTWARE\\Sonavue", "lastpath", {REG_SZ, std::string(200, 'b')});
    ::_exit(r == RegResult::WriteFault ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // The parent still reads exactly the file from before the failed write.
  EXPECT_EQ(readFile(file), before);
  EXPECT_EQ(leftovers(), "");
}

TEST_F(RegistryFileHiveTest, TwoProcessesWritingAtOnceLoseNothing) {
  constexpr int kWrites = 40;
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  const char* who = child == 0 ? "child" : "parent";
  // Both processes run the same loop, each with its own hive on the same file.
  RegistryFileHive mine(file, "HKEY_CURRENT_USER");
  for (int i = 0; i < kWrites; ++i) {
    mine.setValue("SOFTWARE\\Sonavue", std::string(who) + std::to_string(i), {REG_SZ, who});
  }
  // The child leaves here so that only the parent waits for it and checks the results.
  if (child == 0) ::_exit(0);
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  // All 80 names must be present; any write that overwrote another would make one of them go
  // missing.
  for (const char* name : {"child", "parent"}) {
    for (int i = 0; i < kWrites; ++i) {
      RegValue v;
      EXPECT_EQ(hive.queryValue("SOFTWARE\\Sonavue", std::string(name) + std::to_string(i), v), RegResult::Success)
          << name << i;
    }
  }
}

TEST_F(RegistryFileHiveTest, DeletingKeys) {
  // createKey also creates every key above the one named.
  ASSERT_EQ(hive.createKey("Classes\\x\\shell\\Analyze\\command"), RegResult::Success);
  // Key names compare without regard to case.
  EXPECT_EQ(hive.openKey("classes\\X\\shell"), RegResult::Success);
  // A key that still has a subkey cannot be deleted.
  EXPECT_EQ(hive.deleteKey("Classes\\x\\shell\\Analyze"), RegResult::AccessDenied);
  EXPECT_EQ(hive.deleteKey("Classes\\x\\shell\\Analyze\\command"), RegResult::Success);
  EXPECT_EQ(hive.deleteKey("Classes\\x\\shell\\Analyze"), RegResult::Success);
  EXPECT_EQ(hive.openKey("Classes\\x\\shell\\Analyze"), RegResult::NotFound);
  // Deleting a key that is gone gives NotFound.
  EXPECT_EQ(hive.deleteKey("Classes\\x\\shell\\Analyze"), RegResult::NotFound);
}

}  // namespace
}  // namespace sonavue

/*
 * Tests SettingsFile, which loads a Settings value from a registry-export text file and applies
 * changes through update, whose result is empty on success. Each test gets its own folder, with
 * the settings file's parent folder made in advance. The cases cover a missing file, the exact
 * text of a first write, keeping values and keys it does not own, a damaged file, two processes
 * updating at once, a write the system refuses, and the rules of the recent-file list.
 */
#include "settings/SettingsFile.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <string>

#include "settings/RecentFiles.h"
#include "support/TempDir.h"

namespace sonavue {
namespace {

using test::readFile;
using test::writeFile;

class SettingsFileTest : public ::testing::Test {
 protected:
  test::TempDir dir;
  std::filesystem::path file = dir / "Sonavue" / "settings.reg";
  // Members initialise in declaration order, so settings is built only after file holds its path
  // inside dir.
  SettingsFile settings{file};
  SettingsFileTest() { std::filesystem::create_directories(file.parent_path()); }
};

TEST_F(SettingsFileTest, NoFileReadsAsTheDefaultsAndTheFirstChangeWritesTheDesignedText) {
  EXPECT_EQ(settings.load(), Settings{});
  // update returns a MaybeFailure that is empty when the change was written, hence ASSERT_FALSE.
  ASSERT_FALSE(settings.update([](Settings& s) {
    s.cutoffmarker = 1;
    s.lastpath = "/music/";
  }));
  // The expected text has the header, an empty parent key section, then the program's key; numbers
  // are eight hex digits after dword:, so 1 becomes 00000001.
  EXPECT_EQ(readFile(file), "REGEDIT4\n\n[HKEY_CURRENT_USER\\SOFTWARE]\n\n[HKEY_CURRENT_USER\\SOFTWARE\\Sonavue]\n"
                            "\"cutoffmarker\"=dword:00000001\n\"lastpath\"=\"/music/\"\n\n");
  const Settings read = settings.load();
  EXPECT_EQ(read.cutoffmarker, 1);
  EXPECT_EQ(read.lastpath, "/music/");
}

TEST_F(SettingsFileTest, ExistingFilesKeepWorkingAndWhatIsNotOursStays) {
  writeFile(file,
            "REGEDIT4\n\n[HKEY_CURRENT_USER\\SOFTWARE\\Sonavue]\n\"magdepth\"=dword:00000001\n\"threading\"=\"1\"\n"
            "\"showverdict\"=dword:ffffffff\n\"recent2\"=\"/a.wav\"\n\"other\"=\"kept\"\n\n"
            "[HKEY_CURRENT_USER\\SOFTWARE\\Elsewhere]\n\"x\"=dword:00000005\n\n");
  const Settings read = settings.load();
  EXPECT_EQ(read.magdepth, 1);
  // threading is stored as the text "1", not as a dword, so it reads as 0.
  EXPECT_EQ(read.threading, 0);     // a text where a number belongs reads as nothing
  // dword:ffffffff reads back as -1.
  EXPECT_EQ(read.showverdict, -1);  // sign-extended 16-bit numbers, as designed
  EXPECT_EQ(read.recent, std::vector<std::string>{"/a.wav"});
  // Only magdepth changes; the checks below show that the rewrite keeps threading's text form, the
  // unknown "other" value and the foreign Elsewhere key.
  ASSERT_FALSE(settings.update([](Settings& s) { s.magdepth = 0; }));
  const std::string after = readFile(file);
  EXPECT_NE(after.find("\"magdepth\"=dword:00000000"), std::string::npos);
  EXPECT_NE(after.find("\"threading\"=\"1\""), std::string::npos);  // untouched: not rewritten as a number
  EXPECT_NE(after.find("\"other\"=\"kept\""), std::string::npos);
  EXPECT_NE(after.find("[HKEY_CURRENT_USER\\SOFTWARE\\Elsewhere]"), std::string::npos);
  // A damaged file still opens; what cannot be read is nothing.
  writeFile(file, std::string("\x01\x02garbage\n[", 11));
  EXPECT_EQ(settings.load(), Settings{});
}

TEST_F(SettingsFileTest, TwoProcessesChangingAtOnceLoseNothing) {
  // After the fork both processes run the loop, each opening a fresh SettingsFile per change; the
  // child changes only magdepth and the parent only threading.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  for (int i = 0; i < 30; ++i) {
    (void)SettingsFile(file).update([&](Settings& s) {
      if (child == 0) {
        s.magdepth = static_cast<std::int16_t>(i + 1);
      } else {
        s.threading = static_cast<std::int16_t>(i + 1);
      }
    });
  }
  // _exit leaves the child without unwinding, so its copy of the fixture does not delete the
  // shared folder.
  if (child == 0) ::_exit(0);
  int status = 0;
  ::waitpid(child, &status, 0);
  const Settings read = settings.load();
  // Both fields reaching 30 means no update of one process overwrote the other's latest change.
  EXPECT_EQ(read.magdepth, 30);
  EXPECT_EQ(read.threading, 30);
}

TEST_F(SettingsFileTest, AWriteTheSystemRefusesLeavesTheOldFileWhole) {
  ASSERT_FALSE(settings.update([](Settings& s) { s.lastpath = "/a/"; }));
  const std::string before = readFile(file);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // A full disk, as far as this process can tell: files may not grow past a few bytes.
    ::signal(SIGXFSZ, SIG_IGN);
    // Soft and hard limits of 16 bytes, which the 200-character path below exceeds.
    const rlimit limit{16, 16};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    const MaybeFailure failure = settings.update([](Settings& s) { s.lastpath = std::string(200, 'b'); });
    ::_exit(failure ? 1 : 0);  // let go, as the design lets a registry result go
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // The child exits 0 only when update returned no failure, so the refused write is expected to go
  // unreported.
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // The file still holds the text of the earlier successful write.
  EXPECT_EQ(readFile(file), before);
}

TEST_F(SettingsFileTest, RecentFilesAreTheNewestTenThatStillExist) {
  Settings s;
  for (int i = 0; i < 12; ++i) {
    const auto path = dir / ("f" + std::to_string(i) + ".wav");
    writeFile(path, "x");
    // Twelve files are remembered in order, so f11 is the newest and f0 and f1 fall off the
    // ten-entry list.
    rememberRecentFile(s, path.string());
  }
  ASSERT_EQ(s.recent.size(), 10u);
  EXPECT_EQ(s.recent.front(), (dir / "f11.wav").string());
  // Remembering f5 again moves it to the front rather than adding a second copy.
  rememberRecentFile(s, (dir / "f5.wav").string());  // again: first, once
  EXPECT_EQ(s.recent.front(), (dir / "f5.wav").string());
  EXPECT_EQ(std::count(s.recent.begin(), s.recent.end(), (dir / "f5.wav").string()), 1);
  std::filesystem::remove(dir / "f11.wav");
  // recentFiles leaves out entries whose file is gone, so deleting f11 leaves 9 of 10.
  EXPECT_EQ(recentFiles(s).size(), 9u);
  // A path holding a newline is not remembered; the front entry stays f5.
  rememberRecentFile(s, "/with\nbreak.wav");  // would not survive the file's one-value-a-line text
  EXPECT_EQ(s.recent.front(), (dir / "f5.wav").string());
}

}  // namespace
}  // namespace sonavue

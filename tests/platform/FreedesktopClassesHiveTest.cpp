/*
 * FreedesktopClassesHive answers registry-style queries from freedesktop MIME data. It maps an
 * extension to the MIME type with the heaviest matching glob in the globs2 files under the home
 * folder and the system folders. It stores "shell\Analyze\command" values for MIME types as a
 * single desktop entry with Exec and MimeType lines, and removes that entry once no type has a
 * command left. The fixture makes a system globs2 file, and classOf returns "-" when no class is
 * found.
 */
#include "platform/FreedesktopClassesHive.h"

#include <gtest/gtest.h>

#include "support/TempDir.h"

namespace sonavue {
namespace {

class FreedesktopClasses : public ::testing::Test {
 protected:
  test::TempDir home;
  test::TempDir system;
  FreedesktopClassesHive hive{home.path(), {system.path()}};

  FreedesktopClasses() {
    std::filesystem::create_directories(system / "mime");
    // Lines take the form weight:type:glob[:flags]. The file also holds a comment line, a
    // case-sensitive glob marked cs, and a malformed line that must be skipped.
    test::writeFile(system / "mime" / "globs2",
                    "# MIME-type globs\n50:audio/mpeg:*.mp3\n50:audio/flac:*.flac\n"
                    "40:audio/wav:*.wav\n60:audio/x-wav:*.wav\n50:text/x-c:*.C:cs\nbroken line\n");
  }
  std::string classOf(std::string_view ext) {
    RegValue v;
    return hive.queryValue(ext, "", v) == RegResult::Success ? v.data : "-";
  }
};

TEST_F(FreedesktopClasses, ExtensionsReadTheirMimeTypeByWeight) {
  EXPECT_EQ(classOf(".mp3"), "audio/mpeg");
  EXPECT_EQ(classOf(".MP3"), "audio/mpeg");
  // Both entries match *.wav; the one with weight 60 beats the one with 40.
  EXPECT_EQ(classOf(".wav"), "audio/x-wav");  // the heavier glob wins
  EXPECT_EQ(classOf(".ape"), "-");            // unknown to the database: no class
  // *.C carries the cs flag, so a lower-case .c does not match it.
  EXPECT_EQ(classOf(".c"), "-");              // a case-sensitive glob
  // The user's own database counts too.
  std::filesystem::create_directories(home / "mime");
  test::writeFile(home / "mime" / "globs2", "90:audio/x-ape:*.ape\n");
  // This home database is written after the hive was built, yet the lookup still sees it.
  EXPECT_EQ(classOf(".ape"), "audio/x-ape");
}

TEST_F(FreedesktopClasses, CommandsLiveInOneDesktopEntry) {
  RegValue v;
  EXPECT_EQ(hive.queryValue("audio/mpeg\\shell\\Analyze\\command", "", v), RegResult::NotFound);
  ASSERT_EQ(hive.setValue("audio/mpeg\\shell\\Analyze\\command", "", {REG_SZ, "\"/opt/s/sonavue\" %1"}),
            RegResult::Success);
  ASSERT_EQ(hive.setValue("audio/flac\\shell\\Analyze\\command", "", {REG_SZ, "\"/opt/s/sonavue\" %1"}),
            RegResult::Success);
  ASSERT_EQ(hive.queryValue("audio/flac\\shell\\Analyze\\command", "", v), RegResult::Success);
  EXPECT_EQ(v.data, "\"/opt/s/sonavue\" %1");
  const std::string entry = test::readFile(hive.desktopEntry());
  // The %1 in the stored command is written as %f in the Exec line.
  EXPECT_NE(entry.find("Exec=\"/opt/s/sonavue\" %f\n"), std::string::npos);
  // MimeType lists the types in the order their commands were set, each followed by a semicolon.
  EXPECT_NE(entry.find("MimeType=audio/mpeg;audio/flac;\n"), std::string::npos);

  EXPECT_EQ(hive.deleteKey("audio/mpeg\\shell\\Analyze\\command"), RegResult::Success);
  EXPECT_EQ(hive.deleteKey("audio/mpeg\\shell\\Analyze"), RegResult::Success);
  EXPECT_EQ(hive.queryValue("audio/mpeg\\shell\\Analyze\\command", "", v), RegResult::NotFound);
  // The entry stays while audio/flac still has a command.
  EXPECT_TRUE(std::filesystem::exists(hive.desktopEntry()));
  EXPECT_EQ(hive.deleteKey("audio/flac\\shell\\Analyze\\command"), RegResult::Success);
  EXPECT_FALSE(std::filesystem::exists(hive.desktopEntry()));  // no class left
  EXPECT_EQ(hive.deleteKey("audio/flac\\shell\\Analyze\\command"), RegResult::NotFound);
  // Setting a MIME type's own default value is refused with AccessDenied.
  EXPECT_EQ(hive.setValue("audio/flac", "", {REG_SZ, "x"}), RegResult::AccessDenied);
}

}  // namespace
}  // namespace sonavue

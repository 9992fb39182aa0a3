#include "settings/AnalyzeVerb.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/DesktopEntryText.h"
#include "platform/Subprocess.h"
#include "support/TempDir.h"

namespace sonavue {
namespace {

class Verb : public ::testing::Test {
 protected:
  test::TempDir home;
  test::TempDir system;
  test::TempDir config;
  AnalyzeVerb verb{home.path(), {system.path()}, config.path()};

  Verb() {
    std::filesystem::create_directories(system / "mime");
    test::writeFile(system / "mime" / "globs2",
                    "# MIME-type globs\n50:audio/mpeg:*.mp3\n50:audio/flac:*.flac\n"
                    "40:audio/wav:*.wav\n60:audio/x-wav:*.wav\n50:text/x-c:*.C:cs\nbroken line\n");
  }
};

TEST_F(Verb, ATypesClassIsItsMimeTypeByWeight) {
  EXPECT_EQ(verb.mimeTypeOf(".mp3"), "audio/mpeg");
  EXPECT_EQ(verb.mimeTypeOf(".MP3"), "audio/mpeg");
  EXPECT_EQ(verb.mimeTypeOf(".wav"), "audio/x-wav");  // the heavier glob wins
  EXPECT_FALSE(verb.mimeTypeOf(".ape"));              // unknown to the database: no class
  EXPECT_FALSE(verb.mimeTypeOf(".c"));                // a case-sensitive glob
  // The user's own database counts too.
  std::filesystem::create_directories(home / "mime");
  test::writeFile(home / "mime" / "globs2", "90:audio/x-ape:*.ape\n");
  EXPECT_EQ(verb.mimeTypeOf(".ape"), "audio/x-ape");
}

TEST_F(Verb, TheVerbLivesInOneDesktopEntry) {
  EXPECT_FALSE(verb.registered());
  EXPECT_EQ(AnalyzeVerb::commandIn("/opt/s"), "\"/opt/s/sonavue\" %1");
  verb.add(AnalyzeVerb::commandIn("/opt/s"));
  EXPECT_TRUE(verb.registered());
  EXPECT_EQ(verb.commandFor(".flac"), "\"/opt/s/sonavue\" %1");
  EXPECT_EQ(verb.commandFor(".ape"), "");  // no class, no verb
  const std::string entry = test::readFile(verb.desktopEntry());
  EXPECT_NE(entry.find("Exec=\"/opt/s/sonavue\" %f\n"), std::string::npos);
  EXPECT_NE(entry.find("MimeType=audio/mpeg;audio/flac;audio/x-wav;\n"), std::string::npos) << entry;
  verb.remove();
  EXPECT_FALSE(verb.registered());
  EXPECT_FALSE(std::filesystem::exists(verb.desktopEntry()));  // no class left
}

TEST(DesktopEntryText, ExecQuotingAndKeyFileEscapingRoundTrip) {
  const std::string program = "/a b/\"q\" `x` $Y \\z 100%/sonavue";
  const std::string exec = execQuotedArgument(program) + " %f";
  EXPECT_EQ(exec, "\"/a b/\\\"q\\\" \\`x\\` \\$Y \\\\z 100%%/sonavue\" %f");
  const auto split = splitExecLine(keyFileUnescaped(keyFileEscaped(exec)));
  ASSERT_TRUE(split);
  EXPECT_EQ(split->program, program);
  EXPECT_EQ(split->rest, " %f");
  EXPECT_EQ(keyFileEscaped(" lead\ttab\n"), "\\slead\\ttab\\n");
  EXPECT_FALSE(splitExecLine("unquoted %f"));
}

// Environment variables set for a while (the desktop's tools read their folders from them).
class ScopedEnvironment {
 public:
  ScopedEnvironment(std::initializer_list<std::pair<std::string, std::filesystem::path>> values) {
    for (const auto& [name, value] : values) {
      const char* old = std::getenv(name.c_str());
      saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
      ::setenv(name.c_str(), value.c_str(), 1);
    }
  }
  ~ScopedEnvironment() {
    for (const auto& [name, old] : saved_) {
      if (old) {
        ::setenv(name.c_str(), old->c_str(), 1);
      } else {
        ::unsetenv(name.c_str());
      }
    }
  }
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// What the desktop (GLib's gio, or xdg-mime) says of a MIME type, in the test's folders.
std::string desktopSays(const std::vector<std::string>& argv) {
  return runSubprocess(argv, std::chrono::seconds(20)).out;
}
std::string defaultFor(const std::string& type) {
  const std::string gio = desktopSays({"gio", "mime", type});
  return gio.substr(0, gio.find('\n')) + " | " + desktopSays({"xdg-mime", "query", "default", type});
}

// The verb, with another player installed: the player stays the default; the
// verb joins the list of applications for the type; removing it puts the
// user's mimeapps.list back as it was.
TEST_F(Verb, TheVerbJoinsOpenWithAndLeavesTheDefaultApplicationAlone) {
  const auto applications = system / "applications";
  std::filesystem::create_directories(applications);
  test::writeFile(applications / "player.desktop",
                  "[Desktop Entry]\nType=Application\nName=Player\nExec=/bin/true %U\n"
                  "MimeType=audio/mpeg;audio/flac;\n");
  ASSERT_TRUE(runSubprocess({"update-desktop-database", applications.string()}, std::chrono::seconds(20)).exitCode == 0);
  const std::string userList = "[Added Associations]\naudio/ogg=other.desktop;\n\n[Default Applications]\ntext/plain=editor.desktop;\n";
  test::writeFile(config / "mimeapps.list", userList);
  const ScopedEnvironment environment({{"XDG_DATA_HOME", home.path()},
                                       {"XDG_DATA_DIRS", system.path()},
                                       {"XDG_CONFIG_HOME", config.path()},
                                       {"XDG_CONFIG_DIRS", config / "none"}});

  const std::string before = defaultFor("audio/mpeg");
  ASSERT_NE(before.find("player.desktop | player.desktop"), std::string::npos) << before;
  // A program folder that a shell would misread: quotes, a dollar sign, a backslash.
  // The desktop lists an entry only when it finds its program.
  const auto folder = home / "o'brien \"$HOME\" \\ x";
  std::filesystem::create_directories(folder);
  std::filesystem::copy_file("/bin/true", folder / "sonavue");
  verb.add(AnalyzeVerb::commandIn(folder.string()));
  EXPECT_EQ(defaultFor("audio/mpeg"), before);
  EXPECT_NE(desktopSays({"gio", "mime", "audio/mpeg"}).find("sonavue-analyze.desktop"), std::string::npos)
      << "the verb is one of the type's applications";
  EXPECT_EQ(verb.commandFor(".flac"), "\"" + (folder / "sonavue").string() + "\" %1");
  EXPECT_NE(test::readFile(verb.desktopEntry()).find("o'brien \\\\\"\\\\$HOME\\\\\" \\\\\\\\ x/sonavue\" %f\n"),
            std::string::npos)
      << test::readFile(verb.desktopEntry());
  verb.remove();
  EXPECT_EQ(test::readFile(config / "mimeapps.list"), userList);
  EXPECT_EQ(defaultFor("audio/mpeg"), before);
}

}  // namespace
}  // namespace sonavue

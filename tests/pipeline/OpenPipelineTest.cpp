/*
 * Tests openfile, which takes a path from state.cmdfile or from a host file dialog, remembers its
 * folder in the lastpath setting, picks the loader by the lower-cased extension and reports to the
 * host. The fixture's host records dialogs, events, errors and fatal messages, and answers a
 * dialog with dialogAnswer. The folder is stored before the type is checked, and a command-line
 * path is emptied once used.
 */
#include "pipeline/OpenPipeline.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/Formats.h"
#include "settings/modReg.h"
#include "support/StateFixture.h"
#include "support/Tools.h"
#include "support/WavBuilder.h"

namespace sonavue {
namespace {

using namespace test;

class OpenPipeline : public StateFixture {
 protected:
  std::string lastpath() { return modReg::getsettingstr(*registry, "lastpath"); }
  std::string soxWav(const std::string& name) {
    const auto path = dir / name;
    // A one-second stereo 16-bit pink-noise WAV in the fixture's folder.
    EXPECT_EQ(run("sox -R -n -r 44100 -b 16 -c 2 " + quote(path) + " synth 1 pinknoise vol 0.5"), 0);
    return path.string();
  }
};

TEST_F(OpenPipeline, CancellingTheDialogChangesNothing) {
  ASSERT_FALSE(modReg::savesettingstr(*registry, "lastpath", "/no/such/folder/"));
  // A value the cancel must leave as it is.
  state.audio.samplerate = 44100;
  // No dialogAnswer is set, so the dialog yields no path and the open counts as cancelled.
  const OpenOutcome outcome = openfile(state, host);
  EXPECT_EQ(outcome.kind, OpenOutcome::Kind::Cancelled);
  ASSERT_EQ(host.dialogs.size(), 1u);
  const OpenDialogRequest& d = host.dialogs[0];
  EXPECT_EQ(d.title, "Load Audio File");
  EXPECT_EQ(d.filter, openDialogFilter());
  EXPECT_EQ(d.defaultExtension, "wav");
  EXPECT_TRUE(d.mustExist);
  EXPECT_EQ(d.initialFolder, "");  // the remembered folder is gone
  EXPECT_TRUE(host.events.empty());
  EXPECT_EQ(state.audio.samplerate, 44100);
}

TEST_F(OpenPipeline, TheDialogStartsInTheRememberedFolderAndAnOpenRemembersTheNext) {
  ASSERT_FALSE(modReg::savesettingstr(*registry, "lastpath", dir.path().string() + "/"));
  const std::string wav = soxWav("a b.WAV");  // upper-case extension, blank in the name
  host.dialogAnswer = wav;
  const OpenOutcome outcome = openfile(state, host);
  EXPECT_EQ(host.dialogs.at(0).initialFolder, dir.path().string() + "/");
  EXPECT_EQ(outcome.kind, OpenOutcome::Kind::Analysed) << onlyError();
  EXPECT_EQ(state.fileext, "wav");
  EXPECT_EQ(lastpath(), dir.path().string() + "/");
  ASSERT_GE(host.events.size(), 2u);
  EXPECT_EQ(host.events[0], "clear");
  EXPECT_EQ(host.events[1], "frameon:Loading WAV file...");
  EXPECT_EQ(host.events.back(), "frameoff");
}

TEST_F(OpenPipeline, TheCommandLinePathLosesItsQuotesAndIsConsumed) {
  const std::string wav = soxWav("quoted name.wav");
  // Quotes at the start, after the fifth character and at the end; all three must go for the file
  // to open.
  state.cmdfile = "\"" + wav.substr(0, 5) + "\"" + wav.substr(5) + "\"";
  EXPECT_EQ(openfile(state, host).kind, OpenOutcome::Kind::Analysed) << onlyError();
  EXPECT_TRUE(host.dialogs.empty());
  EXPECT_EQ(state.cmdfile, "");
}

TEST_F(OpenPipeline, UnsupportedTypesAreReportedAfterTheFolderIsRemembered) {
  // TXT is lower-cased in the message, and /music/ is stored although nothing opens.
  state.cmdfile = "/music/notes.TXT";
  EXPECT_EQ(openfile(state, host).kind, OpenOutcome::Kind::Failed);
  EXPECT_EQ(onlyError(), "Failed to open file|Unsupported file type (txt)");
  EXPECT_EQ(lastpath(), "/music/");
  EXPECT_EQ(host.events, (std::vector<std::string>{"clear", "error:Failed to open file", "frameoff"}));

  // A fresh host drops the errors and events recorded by the previous open.
  host = {};
  state.cmdfile = "/Music/NoDot";
  openfile(state, host);
  // Without a dot, the whole path, lower-cased, stands as the extension.
  EXPECT_EQ(onlyError(), "Failed to open file|Unsupported file type (/music/nodot)");
  host = {};
  state.cmdfile = "/music/x.oooo";
  openfile(state, host);
  EXPECT_EQ(onlyError(), "Failed to open file|Unsupported file type (oooo)");
}

TEST_F(OpenPipeline, AMissingFileIsReportedByItsLoader) {
  state.cmdfile = (dir / "gone.wav").string();
  EXPECT_EQ(openfile(state, host).kind, OpenOutcome::Kind::Failed);
  EXPECT_EQ(onlyError(), "Failed to open file|Path does not exist or access denied");
  EXPECT_EQ(host.events.back(), "frameoff");
}

TEST_F(OpenPipeline, TheCommandLineToolRemembersNothing) {
  state.cmdfile = soxWav("x.wav");
  // With rememberFolder false the setting is skipped, so no settings.reg appears in the folder
  // either.
  openfile(state, host, OpenOptions{.rememberFolder = false});
  EXPECT_EQ(lastpath(), "");
  EXPECT_FALSE(std::filesystem::exists(dir / "settings.reg"));
}

// Settings whose writes fail at run time.
class FailingRegistry final : public Registry {
 public:
  // Reads report NotFound and key creation and deletion succeed, so the only failure is the throw
  // from setValue when the folder is stored.
  RegResult openKey(RootKey, std::string_view) override { return RegResult::NotFound; }
  RegResult queryValue(RootKey, std::string_view, std::string_view, RegValue&) override { return RegResult::NotFound; }
  RegResult createKey(RootKey, std::string_view) override { return RegResult::Success; }
  RegResult setValue(RootKey, std::string_view, std::string_view, const RegValue&) override {
    throw std::runtime_error("disk full");
  }
  RegResult deleteKey(RootKey, std::string_view) override { return RegResult::Success; }
};

TEST_F(OpenPipeline, AFolderThatCannotBeRememberedEndsTheProgramThroughTheFrontEnd) {
  FailingRegistry failing;
  // An AppState of its own, bound to the failing registry instead of the fixture's.
  AppState s(failing);
  s.cmdfile = soxWav("y.wav");
  EXPECT_EQ(openfile(s, host).kind, OpenOutcome::Kind::Failed);
  ASSERT_EQ(host.fatals.size(), 1u);
  EXPECT_EQ(host.fatals[0].title, "Error saving settings");
  EXPECT_EQ(host.fatals[0].icon, kIconError);
  // The failure goes to the fatal list, not to the ordinary error list.
  EXPECT_TRUE(host.errors.empty());
}

// fileExtension lower-cases the text after the last dot, even when that dot is in a folder name,
// or the whole path when there is none; folderOf keeps everything through the last slash, and
// nothing when there is no slash.
TEST(PathParts, ExtensionAndFolder) {
  EXPECT_EQ(fileExtension("/a.b/song.Mp3"), "mp3");
  EXPECT_EQ(fileExtension("/a.b/song"), "b/song");
  EXPECT_EQ(fileExtension("NODOT"), "nodot");
  EXPECT_EQ(folderOf("/music/a.mp3"), "/music/");
  EXPECT_EQ(folderOf("a.mp3"), "");
}

}  // namespace
}  // namespace sonavue

/*
 * Checks that openFile takes an audio path to a result holding an outcome, route, audio facts, an
 * optional analysis and an optional failure, and that it reports each stage through a
 * RecordingProgress. WAV inputs are made with sox in the fixture's folder. The tests check four
 * things: a normal open with its exact sequence of status texts, the failure texts, cancellation
 * through the progress object's cancelWhen hook, and the ordered column ranges given to
 * OpenOptions::earlyColumns while the file loads. The last test covers fileExtension and folderOf,
 * which pull the extension and folder out of a path.
 */
#include "pipeline/OpenRoute.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/StateFixture.h"
#include "support/Tools.h"

namespace sonavue {
namespace {

using namespace test;

class OpenRoute : public StateFixture {
 protected:
  // Writes 1 s of pink noise at 44100 Hz, 16 bits, stereo; -R gives sox output that is the same on
  // every run. EXPECT_EQ is used rather than ASSERT_EQ because gtest's ASSERT macros may only
  // appear in functions returning void.
  std::string soxWav(const std::string& name) {
    const auto path = dir / name;
    EXPECT_EQ(run("sox -R -n -r 44100 -b 16 -c 2 " + quote(path) + " synth 1 pinknoise vol 0.5"), 0);
    return path.string();
  }
  OpenResult open(const std::string& path) {
    // Clears what earlier opens recorded, so each check sees only this call's statuses and values;
    // the failure test depends on this when it opens several paths in a row.
    progress = {};
    return openFile(path, OpenOptions{}, progress);
  }
};

TEST_F(OpenRoute, AWavFileComesBackAsValuesWithItsStagesInOrder) {
  const OpenResult result = open(soxWav("a b.WAV"));  // upper-case extension, blank in the name
  ASSERT_EQ(result.outcome, OpenResult::Outcome::Analysed);
  EXPECT_FALSE(result.failure);
  EXPECT_EQ(result.route, Route::Wav);
  EXPECT_EQ(result.audio.samplerate, 44100);
  // As designed, the analysis counts the closing 0 too.
  EXPECT_EQ(result.audio.samplecount, 44101);
  ASSERT_TRUE(result.analysis);
  // The level grid has 128 rows and as many columns as the layout, and rowlevel holds 64 entries.
  EXPECT_EQ(result.analysis->levels.rows, 128);
  EXPECT_EQ(result.analysis->levels.columns, result.analysis->layout.ncols);
  EXPECT_EQ(result.analysis->rowlevel.size(), 64u);
  EXPECT_FALSE(result.verdict);
  // Loading and analysing are two stages, and each ends with its own "Finished"; "Loading WAV
  // file..." is posted twice before the first one.
  EXPECT_EQ(progress.statuses, (std::vector<std::string>{"Loading WAV file...", "Loading WAV file...", "Finished",
                                                        "Analyzing WAV file...", "Clearing up...", "Finished"}));
  EXPECT_EQ(progress.values.back(), 100);
}

TEST_F(OpenRoute, FailuresComeBackOnceWithTheirDesignedText) {
  // The extension is reported lower-cased, even when the path spells it in capitals.
  EXPECT_EQ(open("/music/notes.TXT").failure->message, "Unsupported file type (txt)");
  // With no dot in the path, the whole path is shown, lower-cased.
  EXPECT_EQ(open("/Music/NoDot").failure->message, "Unsupported file type (/music/nodot)");
  EXPECT_EQ(open("/music/x.oooo").failure->message, "Unsupported file type (oooo)");
  // This file is never created, so opening it takes the missing-path failure.
  const OpenResult gone = open((dir / "gone.wav").string());
  EXPECT_EQ(gone.outcome, OpenResult::Outcome::Failed);
  EXPECT_EQ(gone.failure->title, "Failed to open file");
  EXPECT_EQ(gone.failure->message, "Path does not exist or access denied");
  // The failure comes before any progress value is reported.
  EXPECT_TRUE(progress.values.empty());
}

TEST_F(OpenRoute, ACancelledOpenGivesNoAnalysis) {
  const std::string wav = soxWav("c.wav");
  progress = {};
  // The hook fires only once analysis has begun, so loading runs to its end and only the analysis
  // is dropped.
  progress.cancelWhen = [](const RecordingProgress& p) {
    return !p.statuses.empty() && p.statuses.back() == "Analyzing WAV file...";
  };
  const OpenResult result = openFile(wav, OpenOptions{}, progress);
  EXPECT_EQ(result.outcome, OpenResult::Outcome::Cancelled);
  EXPECT_FALSE(result.analysis);
  EXPECT_FALSE(result.failure);
}

TEST_F(OpenRoute, EarlyColumnsComeInOrderWhileTheFileLoadsAndMatchTheFinalPicture) {
  // 30 s, read in several blocks: the columns come in ranges, left to right,
  // before the analysis starts, and a WAV's exact length places them where
  // the final picture has them.
  const auto path = dir / "long.wav";
  // 30 s of 24-bit stereo is long enough to be read in several blocks, so earlyColumns is called
  // more than once.
  ASSERT_EQ(run("sox -R -n -r 44100 -b 24 -c 2 " + quote(path) + " synth 30 pinknoise vol 0.5"), 0);
  OpenOptions options;
  LevelGrid early;
  std::vector<std::int32_t> ends;
  options.earlyColumns = [&](const LevelGrid& levels, std::int32_t from, std::int32_t to) {
    // Each range starts where the previous one ended, and the first starts at column 0, so the
    // ranges cover the columns without gaps.
    EXPECT_EQ(from, ends.empty() ? 0 : ends.back());
    // Either no progress value has been posted yet, or the last status is still the loading one,
    // which shows the columns arrive before analysis.
    EXPECT_TRUE(progress.values.empty() || progress.statuses.back() == "Loading WAV file...");
    ends.push_back(to);
    early = levels;
  };
  const OpenResult result = openFile(path.string(), options, progress);
  ASSERT_TRUE(result.analysis);
  EXPECT_GT(ends.size(), 2u);
  EXPECT_EQ(ends.back(), result.analysis->layout.ncols);
  // The last early grid holds the same levels as the final analysis.
  EXPECT_EQ(early.levels, result.analysis->levels.levels);
}

TEST(PathParts, ExtensionAndFolder) {
  EXPECT_EQ(fileExtension("/a.b/song.Mp3"), "mp3");
  // The text after the last dot is taken even when that dot belongs to a folder name.
  EXPECT_EQ(fileExtension("/a.b/song"), "b/song");
  EXPECT_EQ(fileExtension("NODOT"), "nodot");
  EXPECT_EQ(folderOf("/music/a.mp3"), "/music/");
  // A path with no slash has an empty folder; otherwise the folder keeps its trailing slash.
  EXPECT_EQ(folderOf("a.mp3"), "");
}

}  // namespace
}  // namespace sonavue

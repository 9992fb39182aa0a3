/*
 * Tests ResultsStore, an SQLite file that caches report JSON keyed by file path, FileStamp and a
 * rules string. open returns an optional store with a notice text that explains refusals or
 * repairs. The cases cover matching on every part of the key, replacing a kept report, surviving a
 * killed writer, setting aside a damaged file, and refusing a database marked as newer without
 * touching it.
 */
#include "store/ResultsStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "support/TempDir.h"

namespace sonavue {
namespace {

using test::TempDir;

// Size 1000 bytes and a modification time in nanoseconds.
const FileStamp kStamp{1000, 1'700'000'000'000'000'000};

TEST(ResultsStore, AReportComesBackOnlyForTheSameFileStampAndWayOfJudging) {
  TempDir dir;
  // The cache folder does not exist yet.
  auto opened = ResultsStore::open(dir / "cache" / "results.db");  // its folder is made
  ASSERT_TRUE(opened.store) << opened.notice;
  EXPECT_TRUE(opened.notice.empty());
  ResultsStore& store = *opened.store;
  EXPECT_FALSE(store.find("/music/a.flac", kStamp, "v1"));
  ASSERT_TRUE(store.keep("/music/a.flac", kStamp, "v1", R"({"ok":true})"));
  EXPECT_EQ(store.find("/music/a.flac", kStamp, "v1"), R"({"ok":true})");
  EXPECT_FALSE(store.find("/music/a.flac", FileStamp{1001, kStamp.modifiedNs}, "v1"));  // its size changed
  EXPECT_FALSE(store.find("/music/a.flac", FileStamp{1000, kStamp.modifiedNs + 1}, "v1"));  // touched
  EXPECT_FALSE(store.find("/music/a.flac", kStamp, "v2"));  // other rules
  // Judged again, it replaces what was kept.
  ASSERT_TRUE(store.keep("/music/a.flac", FileStamp{1001, 5}, "v1", R"({"ok":false})"));
  EXPECT_FALSE(store.find("/music/a.flac", kStamp, "v1"));
  EXPECT_EQ(store.find("/music/a.flac", FileStamp{1001, 5}, "v1"), R"({"ok":false})");
}

TEST(ResultsStore, AWriterKilledHalfwayLosesNothingItFinished) {
  TempDir dir;
  const auto file = dir / "results.db";
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    auto opened = ResultsStore::open(file);
    // keep's result is ignored; the parent only checks that each finished keep survives.
    for (int i = 0; i < 3 && opened.store; ++i) opened.store->keep("/f" + std::to_string(i), kStamp, "v", "{}");
    // SIGKILL runs no destructors, so the store is never closed.
    std::raise(SIGKILL);  // no close, no checkpoint
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));
  auto opened = ResultsStore::open(file);
  ASSERT_TRUE(opened.store) << opened.notice;
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(opened.store->find("/f" + std::to_string(i), kStamp, "v")) << i;
}

TEST(ResultsStore, ADamagedStoreIsSetAsideAndANewerOneLeftAlone) {
  TempDir dir;
  const auto file = dir / "results.db";
  // 8192 bytes of 'x' are not an SQLite database.
  test::writeFile(file, std::string(8192, 'x'));
  auto opened = ResultsStore::open(file);
  ASSERT_TRUE(opened.store);
  EXPECT_NE(opened.notice.find("was damaged; it was set aside as " + file.string() + ".damaged-"), std::string::npos)
      << opened.notice;
  EXPECT_FALSE(opened.store->find("/f", kStamp, "v"));
  int asides = 0;
  // Exactly one set-aside file should exist, holding the damaged bytes unchanged.
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    if (entry.path().filename().string().starts_with("results.db.damaged-")) {
      ++asides;
      EXPECT_EQ(test::readFile(entry.path()), std::string(8192, 'x'));
    }
  }
  EXPECT_EQ(asides, 1);
  // Closes the repaired store before the second case.
  opened.store.reset();

  const auto newer = dir / "newer.db";
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(newer.c_str(), &db), SQLITE_OK);
  // A user_version the store treats as newer than its own.
  sqlite3_exec(db, "PRAGMA user_version=7", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  const auto before = test::readFile(newer);
  auto refused = ResultsStore::open(newer);
  EXPECT_FALSE(refused.store);
  EXPECT_NE(refused.notice.find("newer version"), std::string::npos) << refused.notice;
  // The refused file's bytes are left exactly as they were.
  EXPECT_EQ(test::readFile(newer), before);
}

}  // namespace
}  // namespace sonavue

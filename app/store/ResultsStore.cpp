/*
 * Keeps one report per file path and judging method in an SQLite table, stamped with the file's
 * size and nanosecond modification time. The stamp decides whether a kept report still applies.
 * open creates the folder and runs prepare to check and set up the database. When SQLite reports
 * damage, open renames the file aside, removes its -wal and -shm files and prepares a fresh one;
 * any other failure gives no store and a notice. The constructor prepares two statements once,
 * which find and keep then reset, bind and step on each call.
 */
#include "store/ResultsStore.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <system_error>
#include <utility>

namespace sonavue {
namespace {

// Another run that writes waits this long for the database rather than failing.
constexpr int kBusyMilliseconds = 10000;

// The primary key on (path, judged_with) allows one row per pair, which keep's INSERT OR REPLACE
// overwrites.
constexpr const char* kCreate =
    "CREATE TABLE IF NOT EXISTS results("
    " path TEXT NOT NULL,"
    " judged_with TEXT NOT NULL,"
    " size INTEGER NOT NULL,"
    " modified_ns INTEGER NOT NULL,"
    " report TEXT NOT NULL,"
    " PRIMARY KEY (path, judged_with)) WITHOUT ROWID";

bool exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

// The first column of the first row of a query, as text; nothing when the query fails.
std::optional<std::string> firstText(sqlite3* db, const char* sql) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) return std::nullopt;
  std::optional<std::string> value;
  if (sqlite3_step(statement) == SQLITE_ROW) {
    const auto* text = sqlite3_column_text(statement, 0);
    // A NULL column gives an empty string; no row, or a statement that fails to prepare, gives
    // nothing.
    value = text ? reinterpret_cast<const char*>(text) : "";
  }
  sqlite3_finalize(statement);
  return value;
}

// Only what SQLite itself calls damage: a store that is merely busy or unreadable is never set aside.
bool damaged(sqlite3* db) {
  // This reads the code of the latest failed call on the connection, so it must come right after
  // that call.
  const int code = sqlite3_errcode(db);
  return code == SQLITE_NOTADB || code == SQLITE_CORRUPT;
}

struct Closer {
  void operator()(sqlite3* db) const { sqlite3_close(db); }
};
using Database = std::unique_ptr<sqlite3, Closer>;

enum class State { Usable, Damaged, Newer, Unopenable };

// Opens the file and makes sure it is a store of ours (or an empty file to become one).
State prepare(const std::filesystem::path& file, Database& db) {
  sqlite3* raw = nullptr;
  const int opened = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  // db takes the handle even when the open fails, because SQLite may still return one that must be
  // closed and whose error message open reports later.
  db.reset(raw);
  if (opened != SQLITE_OK) return State::Unopenable;
  sqlite3_busy_timeout(raw, kBusyMilliseconds);
  // Reading the schema version reads the header: a file that is no database fails here.
  const auto version = firstText(raw, "PRAGMA user_version");
  if (!version) return damaged(raw) ? State::Damaged : State::Unopenable;
  // atoi gives 0 for text it cannot parse, which counts as not newer; a fresh file reads version 0
  // and is set up below.
  if (std::atoi(version->c_str()) > ResultsStore::kSchema) return State::Newer;
  const auto check = firstText(raw, "PRAGMA quick_check");
  if (!check) return damaged(raw) ? State::Damaged : State::Unopenable;
  // quick_check returns "ok" as its only row when it finds nothing wrong; any other first row
  // describes damage.
  if (*check != "ok") return State::Damaged;
  // WAL journaling creates the -wal and -shm files that open removes along with a damaged store.
  if (!exec(raw, "PRAGMA journal_mode=WAL") || !exec(raw, "PRAGMA synchronous=NORMAL")) return State::Unopenable;
  // The table is created only if absent, and the version is set to 1 on every open.
  if (!exec(raw, kCreate) || !exec(raw, "PRAGMA user_version=1")) return State::Unopenable;
  return State::Usable;
}

// "results.db.damaged-20261208-153000": beside it, never over an earlier one.
std::filesystem::path setAsideName(const std::filesystem::path& file) {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  // The format yields digits and one hyphen only, so the stamp fits in the 32-byte buffer.
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  std::filesystem::path target = file;
  target += std::string(".damaged-") + stamp;
  // The counter starts at 2, so a second set-aside within the same second gets "-2" and the next
  // one "-3".
  for (int n = 2; std::filesystem::exists(target); ++n) {
    target = file;
    target += std::string(".damaged-") + stamp + "-" + std::to_string(n);
  }
  return target;
}

}  // namespace

std::optional<FileStamp> stampOf(const std::filesystem::path& file) {
  struct stat info {};
  // Anything other than a regular file, such as a folder or a missing path, has no stamp.
  if (::stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  // Seconds are scaled to nanoseconds and added, so a change to the modification time alone also
  // makes the stamp differ.
  return FileStamp{static_cast<std::int64_t>(info.st_size),
                   static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec};
}

ResultsStore::Opened ResultsStore::open(const std::filesystem::path& file) {
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  Database db;
  State state = prepare(file, db);
  std::string notice;
  if (state == State::Damaged) {
    // Our connection is closed before the rename so that no handle of ours still holds the old
    // file.
    db.reset();
    const auto aside = setAsideName(file);
    std::filesystem::rename(file, aside, ec);
    if (ec) return {nullptr, "The results store " + file.string() + " is damaged and could not be set aside (" +
                                 ec.message() + "); no results are kept this run."};
    // Its journal belongs to it, not to the new store.
    for (const char* suffix : {"-wal", "-shm"}) {
      std::filesystem::path part = file;
      part += suffix;
      // Removal errors are ignored, since these files may not exist.
      std::filesystem::remove(part, ec);
    }
    notice = "The results store " + file.string() + " was damaged; it was set aside as " + aside.string() +
             " and a new one started.";
    // There is only one retry: a second Damaged result reaches the cannot-be-opened message below.
    state = prepare(file, db);
  }
  switch (state) {
    case State::Usable: break;
    case State::Newer:
      return {nullptr, "The results store " + file.string() +
                           " was written by a newer version of Sonavue; it is left as it is and no results are kept "
                           "this run."};
    case State::Damaged:
    case State::Unopenable:
      return {nullptr, "The results store " + file.string() + " cannot be opened (" +
                           (db ? std::string(sqlite3_errmsg(db.get())) : std::string("out of memory")) +
                           "); no results are kept this run."};
  }
  // The store now owns the raw handle, and its destructor closes it.
  std::unique_ptr<ResultsStore> store(new ResultsStore(db.release()));
  // A statement that failed to prepare is left null, and in that case the store is not handed out.
  if (!store->find_ || !store->keep_) return {nullptr, "The results store " + file.string() + " cannot be read."};
  return {std::move(store), notice};
}

ResultsStore::ResultsStore(sqlite3* db) : db_(db) {
  sqlite3_prepare_v2(db_, "SELECT size, modified_ns, report FROM results WHERE path = ?1 AND judged_with = ?2", -1,
                     &find_, nullptr);
  sqlite3_prepare_v2(db_,
                     "INSERT OR REPLACE INTO results(path, judged_with, size, modified_ns, report) "
                     "VALUES (?1, ?2, ?3, ?4, ?5)",
                     -1, &keep_, nullptr);
}

ResultsStore::~ResultsStore() {
  sqlite3_finalize(find_);
  sqlite3_finalize(keep_);
  sqlite3_close(db_);
}

std::optional<std::string> ResultsStore::find(const std::string& path, const FileStamp& stamp,
                                              const std::string& judgedWith) {
  // Resetting first clears any step left from an earlier call; the bindings below replace the old
  // ones.
  sqlite3_reset(find_);
  // SQLITE_TRANSIENT makes SQLite copy the text, so the strings need not outlive the call.
  sqlite3_bind_text(find_, 1, path.data(), static_cast<int>(path.size()), SQLITE_TRANSIENT);
  sqlite3_bind_text(find_, 2, judgedWith.data(), static_cast<int>(judgedWith.size()), SQLITE_TRANSIENT);
  std::optional<std::string> report;
  if (sqlite3_step(find_) == SQLITE_ROW) {
    const FileStamp kept{sqlite3_column_int64(find_, 0), sqlite3_column_int64(find_, 1)};
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(find_, 2));
    // A row whose stamp differs is ignored, so a changed file gives nothing and gets judged again.
    // Using the byte count keeps the whole report, even if it contains a NUL.
    if (kept == stamp && text) report = std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(find_, 2)));
  }
  // Resetting after the read ends the statement, so it holds nothing open between calls.
  sqlite3_reset(find_);
  return report;
}

bool ResultsStore::keep(const std::string& path, const FileStamp& stamp, const std::string& judgedWith,
                        const std::string& report) {
  sqlite3_reset(keep_);
  sqlite3_bind_text(keep_, 1, path.data(), static_cast<int>(path.size()), SQLITE_TRANSIENT);
  sqlite3_bind_text(keep_, 2, judgedWith.data(), static_cast<int>(judgedWith.size()), SQLITE_TRANSIENT);
  sqlite3_bind_int64(keep_, 3, stamp.size);
  sqlite3_bind_int64(keep_, 4, stamp.modifiedNs);
  sqlite3_bind_text(keep_, 5, report.data(), static_cast<int>(report.size()), SQLITE_TRANSIENT);
  // One statement outside any transaction is a transaction of its own.
  const bool written = sqlite3_step(keep_) == SQLITE_DONE;
  sqlite3_reset(keep_);
  return written;
}

}  // namespace sonavue

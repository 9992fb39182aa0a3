#pragma once
// The reports of files already judged, kept between runs in an SQLite
// database: a row per file and per way of judging it, stamped with the file's
// size and modification time, so that a file whose content changed (or a
// program whose rules changed) is judged again and an unchanged one is not.
// Each report is written in a transaction of its own: a run that is killed
// keeps every report it finished. A database that is damaged is set aside and
// a new one started; one of a newer schema is left alone and not used.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace sonavue {

// What says that a file is still the one that was judged.
struct FileStamp {
  std::int64_t size = 0;
  std::int64_t modifiedNs = 0;
  bool operator==(const FileStamp&) const = default;
};
// Nothing for a file that cannot be examined.
std::optional<FileStamp> stampOf(const std::filesystem::path& file);

class ResultsStore {
 public:
  struct Opened {
    std::unique_ptr<ResultsStore> store;  // null: no store this run
    std::string notice;                   // what the user should know (a store set aside, one not used)
  };
  static Opened open(const std::filesystem::path& file);

  ~ResultsStore();
  ResultsStore(const ResultsStore&) = delete;
  ResultsStore& operator=(const ResultsStore&) = delete;

  // The report kept for `path` judged the way `judgedWith` names, if the file is still as it was then.
  std::optional<std::string> find(const std::string& path, const FileStamp& stamp, const std::string& judgedWith);
  // Keeps a report in place of an earlier one for the same file and way of judging; false when it could not be written.
  bool keep(const std::string& path, const FileStamp& stamp, const std::string& judgedWith, const std::string& report);

  // The schema this program writes.
  static constexpr int kSchema = 1;

 private:
  explicit ResultsStore(sqlite3* db);
  sqlite3* db_;
  sqlite3_stmt* find_ = nullptr;
  sqlite3_stmt* keep_ = nullptr;
};

}  // namespace sonavue

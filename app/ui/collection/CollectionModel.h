#pragma once
// The collection window's rows: one file's report each, found again by its
// path, in the columns a collector sorts and filters by.
#include <QAbstractTableModel>

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "pipeline/FileReport.h"

namespace sonavue {

class CollectionModel final : public QAbstractTableModel {
  Q_OBJECT
 public:
  // Logical order: a column added later comes last, so that the views kept in
  // the settings still fit; the window shows Track after Album.
  enum Column {
    File, Artist, Album, Folder, Format, RateBits, Duration, VerdictColumn, Confidence, Cutoff, IntegrityColumn, Source,
    Track, kColumns
  };
  // What a column sorts by: numbers as numbers, texts as they read.
  static constexpr int kSortRole = Qt::UserRole;
  // The row's class for the filter, a RowClass.
  static constexpr int kClassRole = Qt::UserRole + 1;
  // Whether a full check found the file damaged (a bool).
  static constexpr int kDamagedRole = Qt::UserRole + 2;

  using QAbstractTableModel::QAbstractTableModel;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  // A file's report: a new row, or the row of that file brought up to date.
  void upsert(FileReport report);
  void clear();
  // Drops the rows of every file not in `files`.
  void keepOnly(const std::unordered_set<std::string>& files);
  const FileReport& report(int row) const { return rows_[static_cast<std::size_t>(row)]; }

 private:
  QVariant shown(const FileReport& r, int column) const;
  QVariant sortValue(const FileReport& r, int column) const;

  std::vector<FileReport> rows_;
  std::unordered_map<std::string, int> rowOf_;
};

// What a row is, as the class filter knows it.
// Damaged is a filter's choice beside the verdicts: a row of any class can be damaged too.
enum class RowClass { NotJudged, Lossless, Lossy, Upsampled, Inconclusive, Failed, Damaged };
RowClass rowClass(const FileReport& report);
// As the Verdict column says it: the verdict's name, "failed", or nothing.
QString rowClassName(const FileReport& report);

}  // namespace sonavue

#pragma once
// The collection by album: the files of one album (its tag, within one folder;
// the folder itself where the files name no album) as one row that sums what
// their tracks were judged: "11 of 12 tracks lossy, MP3 grid".
#include <QAbstractTableModel>

#include <vector>

namespace sonavue {

class CollectionModel;
class CollectionFilter;

struct AlbumRow {
  QString album;   // the tag, or the folder's name
  QString artist;  // the tracks' artist, or "Various artists" where they differ
  QString folder;
  int tracks = 0;
  int lossy = 0, lossless = 0, upsampled = 0, inconclusive = 0, failed = 0, notJudged = 0, damaged = 0;
  QString lossyKind;  // what most lossy tracks were found to be ("MP3 grid", "lowpass at 16 kHz")
};

// What an album's tracks were judged, in words.
QString albumSummaryText(const AlbumRow& album);

class AlbumModel final : public QAbstractTableModel {
  Q_OBJECT
 public:
  enum Column { Album, Artist, Folder, Tracks, Summary, kColumns };
  static constexpr int kSortRole = Qt::UserRole;

  AlbumModel(const CollectionModel& files, const CollectionFilter& shown, QObject* parent = nullptr);

  // The albums of which a file shows (through the filter), each summing all its tracks.
  void rebuild();
  const AlbumRow& album(int row) const { return rows_[static_cast<std::size_t>(row)]; }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  const CollectionModel& files_;
  const CollectionFilter& shown_;
  std::vector<AlbumRow> rows_;
};

}  // namespace sonavue

/*
 * Groups the collection's file reports into album rows and serves them as a table. rebuild first
 * gathers the (folder, album tag) keys of the rows the filter shows, then counts every file of the
 * underlying model with one of those keys. An album row therefore sums all its tracks, those the
 * filter hides included. Each tally then gets a name, an artist and the lossy kind most of its
 * tracks share, and albumSummaryText puts the counts into words for the Verdicts column. Every
 * rebuild resets the whole model.
 */
#include "ui/collection/AlbumModel.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <utility>

#include "ui/collection/CollectionFilter.h"
#include "ui/collection/CollectionModel.h"

namespace sonavue {
namespace {

// The short name of what made a lossy track lossy, for counting an album's kinds.
QString lossyKindOf(const VerdictSource& source) {
  // None, and any kind not listed, give an empty name, which count() leaves out of the kinds.
  switch (source.kind) {
    case VerdictSource::Kind::FrameGrid: return QString::fromStdString(source.codec) + " grid";
    case VerdictSource::Kind::FileItself: return QString::fromStdString(source.codec);
    case VerdictSource::Kind::LameTranscode: return "MP3 transcode";
    case VerdictSource::Kind::DecoderDither: return QString::fromStdString(source.codec) + " decoder's dither";
    case VerdictSource::Kind::DecoderTrace: return QString::fromStdString(source.codec) + " decoder's trace";
    case VerdictSource::Kind::Lowpass:
      // To the half kHz: the same encoder's tracks land a few hertz apart.
      return QString("lowpass at %1 kHz").arg(std::round(source.cutoffHz / 500) / 2, 0, 'f', 1);
    case VerdictSource::Kind::None: break;
  }
  return {};
}

// The counts go straight into row; the artists and kinds wait until rebuild settles the row's
// artist and lossyKind.
struct AlbumTally {
  AlbumRow row;
  std::set<QString> artists;
  std::map<QString, int> kinds;
};

// Damage is counted apart from the class, so a track can be both lossy and damaged.
void count(AlbumTally& tally, const FileReport& report) {
  AlbumRow& row = tally.row;
  ++row.tracks;
  if (report.integrity && !report.integrity->ok()) ++row.damaged;
  if (!report.info.tags.artist.empty()) tally.artists.insert(QString::fromStdString(report.info.tags.artist));
  switch (rowClass(report)) {
    case RowClass::Lossy:
      ++row.lossy;
      // rowClass gives Lossy only to a report that has a verdict, so reading it here is fine.
      if (const QString kind = lossyKindOf(report.verdict->source); !kind.isEmpty()) ++tally.kinds[kind];
      break;
    case RowClass::Lossless: ++row.lossless; break;
    case RowClass::Upsampled: ++row.upsampled; break;
    case RowClass::Inconclusive: ++row.inconclusive; break;
    case RowClass::Failed: ++row.failed; break;
    case RowClass::NotJudged: ++row.notJudged; break;
    case RowClass::Damaged: break;  // a filter's choice, not a verdict: counted above
  }
}

QString tracks(int n) { return n == 1 ? "1 track" : QString("%1 tracks").arg(n); }

}  // namespace

// Example: 12 tracks, 11 lossy as "MP3 grid", 1 failed: "11 of 12 tracks lossy, MP3 grid; 1
// failed". Any lossy track puts lossy first, ahead of lossless.
QString albumSummaryText(const AlbumRow& a) {
  QString text;
  if (a.lossy > 0) {
    text = QString("%1 of %2 lossy").arg(a.lossy).arg(tracks(a.tracks));
    if (!a.lossyKind.isEmpty()) text += ", " + a.lossyKind;
  } else if (a.lossless > 0) {
    // Examples: 3 of 3 give "all 3 tracks lossless", 1 of 1 "1 track lossless", 2 of 3 "2 of 3
    // tracks lossless".
    text = a.lossless == a.tracks ? (a.tracks == 1 ? "1 track lossless" : QString("all %1 lossless").arg(tracks(a.tracks)))
                                  : QString("%1 of %2 lossless").arg(a.lossless).arg(tracks(a.tracks));
  } else {
    text = tracks(a.tracks);
  }
  const std::pair<int, const char*> others[] = {
      {a.upsampled, "upsampled"}, {a.inconclusive, "inconclusive"}, {a.failed, "failed"},
      {a.notJudged, "not judged yet"}, {a.damaged, "damaged"}};
  // The other counts follow in this fixed order, each only when above zero.
  for (const auto& [n, what] : others) {
    if (n > 0) text += QString("; %1 %2").arg(n).arg(what);
  }
  return text;
}

// Both models are held by reference and must outlive this one; there are no rows until rebuild.
AlbumModel::AlbumModel(const CollectionModel& files, const CollectionFilter& shown, QObject* parent)
    : QAbstractTableModel(parent), files_(files), shown_(shown) {}

void AlbumModel::rebuild() {
  // Keyed by folder, then album tag: the same title in two folders is two albums.
  std::map<std::pair<QString, QString>, AlbumTally> albums;
  const auto keyOf = [](const FileReport& report) {
    // path() is the file's folder; an empty album tag is a key like any other.
    return std::pair(QFileInfo(QString::fromStdString(report.file)).path(), QString::fromStdString(report.info.tags.album));
  };
  std::set<std::pair<QString, QString>> showing;
  for (int row = 0; row < shown_.rowCount(); ++row) {
    // Each shown row is mapped back through the filter to the report it stands for.
    showing.insert(keyOf(files_.report(shown_.mapToSource(shown_.index(row, 0)).row())));
  }
  for (int row = 0; row < files_.rowCount(); ++row) {
    const FileReport& report = files_.report(row);
    const auto key = keyOf(report);
    // The first file of an album creates its tally.
    if (showing.contains(key)) count(albums[key], report);
  }
  // The reset begins only after the counting, so views keep the old rows until the new ones are
  // ready.
  beginResetModel();
  rows_.clear();
  for (auto& [key, tally] : albums) {
    AlbumRow& row = tally.row;
    row.folder = key.first;
    // An album without a tag is named after its folder's last part.
    row.album = key.second.isEmpty() ? QFileInfo(key.first).fileName() : key.second;
    // One artist names the album; none leaves it blank; more than one gives "Various artists".
    row.artist = tally.artists.size() == 1 ? *tally.artists.begin() : tally.artists.empty() ? QString() : "Various artists";
    // On a tie the first kind in the map's alphabetical order wins.
    const auto most = std::max_element(tally.kinds.begin(), tally.kinds.end(),
                                       [](const auto& a, const auto& b) { return a.second < b.second; });
    if (most != tally.kinds.end()) row.lossyKind = most->first;
    rows_.push_back(std::move(row));
  }
  endResetModel();
}

int AlbumModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int AlbumModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumns; }

QVariant AlbumModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  static const char* const names[kColumns] = {"Album", "Artist", "Folder", "Tracks", "Verdicts"};
  return section >= 0 && section < kColumns ? QString(names[section]) : QVariant();
}

QVariant AlbumModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const AlbumRow& a = album(index.row());
  if (role == kSortRole && index.column() == Tracks) return a.tracks;
  // Albums with lossy tracks sort by their share of them.
  if (role == kSortRole && index.column() == Summary) return a.tracks > 0 ? double(a.lossy) / a.tracks : 0.0;
  if (role == Qt::TextAlignmentRole) {
    return QVariant::fromValue(Qt::AlignVCenter | (index.column() == Tracks ? Qt::AlignRight : Qt::AlignLeft));
  }
  // Other columns' sort values are their lowercased text, so case does not change the order.
  if (role != Qt::DisplayRole && role != kSortRole && role != Qt::ToolTipRole) return {};
  QString text;
  switch (index.column()) {
    case Album: text = a.album; break;
    case Artist: text = a.artist; break;
    case Folder: text = a.folder; break;
    case Tracks: text = QString::number(a.tracks); break;
    case Summary: text = albumSummaryText(a); break;
    default: return {};
  }
  return role == kSortRole ? QVariant(text.toLower()) : QVariant(text);
}

}  // namespace sonavue

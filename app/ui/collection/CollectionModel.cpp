/*
 * Holds one FileReport per file path as a flat table and gives each column its shown text, a sort
 * value, a class and tooltips. upsert replaces the row of a path already held, else appends one.
 * rowOf_ maps each path to its row and must stay in step with rows_; keepOnly rebuilds it after
 * removing rows. rowClass and rowClassName sort a report into failed, not judged or its verdict's
 * class, an error counting before any verdict.
 */
#include "ui/collection/CollectionModel.h"

#include <QFileInfo>

#include <cmath>

#include "present/IntegrityTexts.h"
#include "present/VerdictTexts.h"

namespace sonavue {
namespace {

QString qtext(const std::string& text) { return QString::fromStdString(text); }

QString rateAndBits(const FileReport& r) {
  const AudioFacts& a = r.audio;
  if (a.samplerate <= 0) return {};
  // Examples: 44100 gives "44.1 kHz", 48000 "48 kHz", and with 24 bits "48 kHz, 24-bit".
  QString rate = QString::number(a.samplerate / 1000.0, 'f', a.samplerate % 1000 == 0 ? 0 : 1) + " kHz";
  return a.bitspersample > 0 ? rate + QString(", %1-bit").arg(a.bitspersample) : rate;
}

// "4:05"; short samples in tenths of a second ("0.4 s"), which minutes would show as nothing.
QString minutesAndSeconds(double seconds) {
  // Below 9.95 because anything from there rounds to "10.0 s", which reads better as "0:10".
  // Example: 245.4 s rounds to 245: "4:05".
  if (seconds < 9.95) return QString::number(seconds, 'f', 1) + " s";
  const auto whole = static_cast<long long>(std::llround(seconds));
  return QString("%1:%2").arg(whole / 60).arg(whole % 60, 2, 10, QChar('0'));
}

// Within an album: the track's number, then its path.
QString trackKey(const FileReport& r) {
  // Six digits with leading zeros so track 2 sorts before track 10 as text; the unit separator
  // keeps the number apart from the path.
  return QString("%1").arg(r.info.tags.track, 6, 10, QChar('0')) + '\x1f' + qtext(r.file);
}

// A verdict that comes with an error does not count as judged.
bool judged(const FileReport& r) { return r.verdict.has_value() && !r.error; }

}  // namespace

RowClass rowClass(const FileReport& report) {
  // An error outranks any verdict the report also holds.
  if (report.error) return RowClass::Failed;
  if (!report.verdict) return RowClass::NotJudged;
  switch (report.verdict->kind) {
    case VerdictClass::Lossless: return RowClass::Lossless;
    case VerdictClass::Lossy: return RowClass::Lossy;
    case VerdictClass::Upsampled: return RowClass::Upsampled;
    case VerdictClass::Inconclusive: break;
  }
  return RowClass::Inconclusive;
}

QString rowClassName(const FileReport& report) {
  // A report not judged yet has no name: an empty string.
  if (report.error) return "failed";
  return report.verdict ? qtext(verdictName(report.verdict->kind)) : QString();
}

int CollectionModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int CollectionModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumns; }

QVariant CollectionModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  static const char* const names[kColumns] = {"File",    "Artist",     "Album",  "Folder",    "Format", "Rate",
                                              "Duration", "Verdict", "Confidence", "Cutoff", "Integrity", "Source", "Track"};
  return section >= 0 && section < kColumns ? QString(names[section]) : QVariant();
}

QVariant CollectionModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const FileReport& r = report(index.row());
  switch (role) {
    case Qt::DisplayRole: return shown(r, index.column());
    case kSortRole: return sortValue(r, index.column());
    case kClassRole: return static_cast<int>(rowClass(r));
    // Damaged only where integrity was checked and failed; unchecked files are not.
    case kDamagedRole: return r.integrity && !r.integrity->ok();
    case Qt::TextAlignmentRole: {
      const bool number = index.column() == Track || index.column() == Duration || index.column() == Confidence || index.column() == Cutoff;
      return QVariant::fromValue(Qt::AlignVCenter | (number ? Qt::AlignRight : Qt::AlignLeft));
    }
    case Qt::ToolTipRole:
      if (index.column() == File || index.column() == Folder) return qtext(r.file);
      if (index.column() == IntegrityColumn) return r.integrity ? qtext(integrityText(*r.integrity)) : QVariant();
      // For other columns: the error when there is one, else the verdict's headline and its
      // reasons, a line each.
      if (r.error) return qtext(r.error->title + ": " + r.error->message);
      if (r.verdict) {
        QStringList lines{qtext(verdictHeadline(*r.verdict))};
        for (const std::string& reason : reasonTexts(*r.verdict)) lines << qtext(reason);
        return lines.join('\n');
      }
      return {};
    default: return {};
  }
}

QVariant CollectionModel::shown(const FileReport& r, int column) const {
  const QFileInfo path(qtext(r.file));
  switch (column) {
    case File: return path.fileName();
    case Artist: return qtext(r.info.tags.artist);
    case Album: return qtext(r.info.tags.album);
    case Track: return r.info.tags.track > 0 ? QString::number(r.info.tags.track) : QString();
    case Folder: return path.path();
    case Format: return path.suffix().toUpper();
    case RateBits: return rateAndBits(r);
    case Duration: return r.audio.samplerate > 0 ? minutesAndSeconds(durationSeconds(r)) : QString();
    case VerdictColumn: return rowClassName(r);
    // Example: confidence 0.873 shows as "87%".
    case Confidence: return judged(r) ? QString("%1%").arg(std::lround(r.verdict->confidence * 100)) : QString();
    case Cutoff:
      return judged(r) && r.verdict->cutoffHz > 0 ? QString::number(r.verdict->cutoffHz / 1000, 'f', 1) + " kHz"
                                                  : QString();
    case IntegrityColumn: return r.integrity ? QString(integrityClass(*r.integrity)) : QString();
    case Source:
      if (r.error) return qtext(r.error->message);
      return judged(r) ? qtext(sourceText(r.verdict->source)) : QString();
    default: return {};
  }
}

QVariant CollectionModel::sortValue(const FileReport& r, int column) const {
  switch (column) {
    // Example: 44100 Hz at 16 bits gives 44100016, so the rate orders first and the bit depth
    // breaks ties.
    case RateBits: return static_cast<qlonglong>(r.audio.samplerate) * 1000 + r.audio.bitspersample;
    case Duration: return durationSeconds(r);
    // -1 puts rows with no verdict below every judged one.
    case Confidence: return judged(r) ? r.verdict->confidence : -1.0;
    case Cutoff: return judged(r) ? r.verdict->cutoffHz : -1.0;
    // An album's tracks stay together, in their numbers' order (else their folder's); an artist's albums too.
    case Track: return r.info.tags.track;
    // Lowercased so that case does not change the order.
    case Album: return (qtext(r.info.tags.album) + '\x1f' + trackKey(r)).toLower();
    case Artist: return (qtext(r.info.tags.artist) + '\x1f' + qtext(r.info.tags.album) + '\x1f' + trackKey(r)).toLower();
    default: return shown(r, column).toString().toLower();
  }
}

void CollectionModel::upsert(FileReport report) {
  // A path already held is replaced in place, its row number unchanged, and views are told all its
  // columns changed.
  if (const auto found = rowOf_.find(report.file); found != rowOf_.end()) {
    rows_[static_cast<std::size_t>(found->second)] = std::move(report);
    emit dataChanged(index(found->second, 0), index(found->second, kColumns - 1));
    return;
  }
  const int row = rowCount();
  beginInsertRows({}, row, row);
  // The new row's number is the count before the append.
  rowOf_.emplace(report.file, row);
  rows_.push_back(std::move(report));
  endInsertRows();
}

void CollectionModel::keepOnly(const std::unordered_set<std::string>& files) {
  // From the end, so that the rows still to be looked at keep their numbers.
  for (int row = rowCount() - 1; row >= 0; --row) {
    if (files.contains(rows_[static_cast<std::size_t>(row)].file)) continue;
    beginRemoveRows({}, row, row);
    rows_.erase(rows_.begin() + row);
    endRemoveRows();
  }
  rowOf_.clear();
  // Removals shift the later rows, so the whole map is rebuilt from the rows left.
  for (std::size_t row = 0; row < rows_.size(); ++row) rowOf_.emplace(rows_[row].file, static_cast<int>(row));
}

void CollectionModel::clear() {
  beginResetModel();
  rows_.clear();
  rowOf_.clear();
  endResetModel();
}

}  // namespace sonavue

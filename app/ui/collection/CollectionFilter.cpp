/*
 * A proxy over the collection model that keeps rows by class and by search text. setText and
 * setRowClass store their condition and have the proxy filter again. filterAcceptsRow tests the
 * class first, then looks for the folded text in six columns' shown text.
 */
#include "ui/collection/CollectionFilter.h"


namespace sonavue {
namespace {

// Without accents and case: "bjork" finds "Björk", "cafe" finds "CAFÉ".
QString folded(const QString& text) {
  // Decomposing splits an accented letter into its base and a combining mark, which the loop
  // drops.
  const QString parts = text.normalized(QString::NormalizationForm_KD);
  QString kept;
  kept.reserve(parts.size());
  for (const QChar c : parts) {
    if (c.category() != QChar::Mark_NonSpacing) kept += c;
  }
  return kept.toCaseFolded();
}

}  // namespace

CollectionFilter::CollectionFilter(QObject* parent) : QSortFilterProxyModel(parent) {
  setSortRole(CollectionModel::kSortRole);
  // Rows that arrive during a scan take their place in the order shown.
  setDynamicSortFilter(true);
}

void CollectionFilter::setText(const QString& text) {
  // The search text is folded once here; each cell is folded on every test.
  text_ = folded(text.trimmed());
  invalidateFilter();
}

void CollectionFilter::setRowClass(std::optional<RowClass> kind) {
  class_ = kind;
  invalidateFilter();
}

bool CollectionFilter::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const {
  const QAbstractItemModel& model = *sourceModel();
  const QModelIndex row = model.index(sourceRow, 0, sourceParent);
  // Damaged is a flag read through its own role, not a class the model gives, so it cannot be
  // compared with the class role.
  if (class_ == RowClass::Damaged) {
    if (!row.data(CollectionModel::kDamagedRole).toBool()) return false;
  } else if (class_ && row.data(CollectionModel::kClassRole).toInt() != static_cast<int>(*class_)) {
    return false;
  }
  // Empty text keeps every row that passed the class test.
  if (text_.isEmpty()) return true;
  for (const int column : {CollectionModel::File, CollectionModel::Artist, CollectionModel::Album, CollectionModel::Folder,
                           CollectionModel::VerdictColumn, CollectionModel::Source}) {
    if (folded(model.index(sourceRow, column, sourceParent).data().toString()).contains(text_)) {
      return true;
    }
  }
  return false;
}

}  // namespace sonavue

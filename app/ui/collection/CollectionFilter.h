#pragma once
// Which of the collection's rows show: those of one class (or all), whose
// path, verdict or source holds the filter's text; sorted by the values the
// model gives for sorting.
#include <QSortFilterProxyModel>

#include <optional>

#include "ui/collection/CollectionModel.h"

namespace sonavue {

class CollectionFilter final : public QSortFilterProxyModel {
  Q_OBJECT
 public:
  explicit CollectionFilter(QObject* parent = nullptr);
  // Case does not matter; empty shows every row.
  void setText(const QString& text);
  // One class of rows; nothing shows every class.
  void setRowClass(std::optional<RowClass> kind);

 protected:
  bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

 private:
  QString text_;
  std::optional<RowClass> class_;
};

}  // namespace sonavue

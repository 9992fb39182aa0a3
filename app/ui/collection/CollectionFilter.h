#pragma once
// Which of the collection's rows show: those of one class (or all), whose
// path, verdict or source holds the filter's text; sorted by the values the
// model gives for sorting.
#include <QSortFilterProxyModel>

namespace sonavue {

class CollectionFilter final : public QSortFilterProxyModel {
  Q_OBJECT
 public:
  explicit CollectionFilter(QObject* parent = nullptr);
  // Case does not matter; empty shows every row.
  void setText(const QString& text);
  // "lossy", "failed", ...; empty shows every class.
  void setRowClass(const QString& kind);

 protected:
  bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

 private:
  QString text_;
  QString class_;
};

}  // namespace sonavue

#pragma once
// The collection window: a folder's files in a table of verdicts that fills
// in while the command-line tool judges them, sorted by any column, filtered
// by text and by class; a row opens in the main window, the rows shown export
// as the tool's CSV. The results store keeps what was judged, so a scan
// stopped or done before goes on from where it was.
#include <QElapsedTimer>
#include <QKeySequence>
#include <QList>
#include <QWidget>

#include <array>
#include <string>
#include <vector>
#include <unordered_set>

#include "ui/collection/CollectionModel.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTableView;
class QTimer;

namespace sonavue {

class AlbumModel;
class CollectionFilter;
class CollectionScan;
struct FileReport;

class CollectionWindow final : public QWidget {
  Q_OBJECT
 public:
  // `tool`: the command-line tool that judges the files; `view`: the table's
  // columns and sorting as headerState() gave them (empty: as designed).
  CollectionWindow(QString tool, const QString& view, QWidget* parent = nullptr);

  // Lists the audio files below `folder` and judges those the store does not know.
  // `checkFully`: every frame decoded again, for damage (a slower scan).
  void scan(const QString& folder, bool checkFully = false);
  QString folder() const { return folder_; }
  bool scanning() const;
  // Writes the rows shown, in the order shown, as the command-line tool's CSV;
  // an empty text, or what went wrong.
  QString exportCsv(const QString& path) const;
  // Judges the files of the rows chosen again (fully: every frame decoded), as their context menu does.
  void judgeSelected(bool checkFully);
  // The columns' order, widths and the sorting, for the settings (base64).
  QString headerState() const;

  CollectionModel& model() { return *model_; }
  CollectionFilter& filter() { return *filter_; }
  QTableView& table() { return *table_; }
  AlbumModel& albums() { return *albums_; }

 signals:
  void openFileRequested(const std::string& path);  // the name's bytes, as the file system has them
  // A folder scanned, for the settings to remember.
  void folderScanned(const QString& folder);
  void closing();

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildLayout();
  void placeColumns();
  void chooseFolder();
  void scanAgainOrStop();
  void askExport();
  void openRow(const class QModelIndex& index);
  // The rows chosen, in the order shown.
  std::vector<const FileReport*> selectedReports() const;
  void showRowMenu(const QPoint& at);
  void copySelectedRows();
  // Whether any row had the full check: the CSV then carries the integrity column.
  bool anyFullyChecked() const;
  void showProgress();
  void scanEnded(const QString& summary, const QStringList& notices, bool stopped);

  CollectionModel* model_;
  CollectionFilter* filter_;
  CollectionScan* scan_;
  QString folder_;
  QString outcome_;  // how the last scan ended
  std::unordered_set<std::string> judgedNow_;  // the files the scan under way has reported
  bool wholeFolder_ = false;  // the scan under way goes through the whole folder, not chosen rows
  QElapsedTimer scanClock_;  // since the scan under way started, for the time left
  std::array<int, CollectionModel::kColumns> neededWidths_{};  // per column: what its texts need at this font (0: it elides)

  QPushButton* openButton_ = nullptr;
  QPushButton* scanButton_ = nullptr;
  QPushButton* verifyButton_ = nullptr;
  QPushButton* exportButton_ = nullptr;
  QLineEdit* filterText_ = nullptr;
  QComboBox* classChoice_ = nullptr;
  QTableView* table_ = nullptr;
  AlbumModel* albums_ = nullptr;
  QTableView* albumTable_ = nullptr;
  QStackedWidget* views_ = nullptr;  // the files, or the albums
  QCheckBox* byAlbum_ = nullptr;
  QTimer* albumRefresh_ = nullptr;
  QLabel* progressText_ = nullptr;
  QList<QKeySequence> windowKeys_;  // the window's own shortcuts, which win over the filter box's keys
  QProgressBar* progressBar_ = nullptr;
};

}  // namespace sonavue

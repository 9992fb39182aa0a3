/*
 * Ties three children together: a CollectionModel of reports, a CollectionFilter proxy over it
 * that the file table shows, and a CollectionScan that runs the command-line tool. Each report
 * from the scan is upserted into the model and recorded in judgedNow_; when an unstopped
 * whole-folder scan completes, rows of files it did not report are dropped. showProgress derives
 * the buttons' states and the status line from the scan and filter, and is called after every
 * change. The file and album tables share a stacked widget, and the album model is rebuilt only
 * while shown. Exports, copies and opens read reports in the filter's row order, mapped back to
 * model rows.
 */
#include "ui/collection/CollectionWindow.h"

#include <QCloseEvent>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QSortFilterProxyModel>
#include <QStackedWidget>
#include <QTimer>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

#include "platform/AtomicFile.h"
#include "ui/ReportCopy.h"
#include "ui/collection/AlbumModel.h"
#include "ui/collection/CollectionFilter.h"
#include "ui/collection/CollectionModel.h"
#include "ui/collection/CollectionScan.h"

namespace sonavue {
namespace {

// The class filter's choices: what each shows, and the class it keeps.
struct ClassChoice {
  const char* caption;
  std::optional<RowClass> kind;  // nothing: every class
};
// The array's order is the combo box's order; only "All files" has no class, so its item carries
// no data and the filter gets nullopt.
constexpr ClassChoice kClassChoices[] = {{"All files", std::nullopt},          {"Lossy", RowClass::Lossy},
                                         {"Upsampled", RowClass::Upsampled}, {"Inconclusive", RowClass::Inconclusive},
                                         {"Lossless", RowClass::Lossless},   {"Failed", RowClass::Failed},
                                         {"Damaged", RowClass::Damaged}};

// Every toolbar button is made here: parented, given its object name and with autoDefault off.
QPushButton* button(QWidget* parent, const char* name, const QString& caption) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(name);
  b->setAutoDefault(false);
  return b;
}

}  // namespace

// Model, filter and scan are children of the window and die with it; the scan's destructor then
// ends a tool still running.
CollectionWindow::CollectionWindow(QString tool, const QString& view, QWidget* parent)
    : QWidget(parent, Qt::Window),
      model_(new CollectionModel(this)),
      filter_(new CollectionFilter(this)),
      scan_(new CollectionScan(std::move(tool), this)) {
  setObjectName("frmCollection");
  setWindowTitle("Sonavue Collection");
  setAttribute(Qt::WA_DeleteOnClose);
  filter_->setSourceModel(model_);
  buildLayout();
  // placeColumns sets default widths and neededWidths_ before the saved header state is applied,
  // so the saved state wins and the width check below has its numbers.
  placeColumns();
  if (!view.isEmpty()) {
    // If the bytes do not decode to a valid header state, restoreState returns false and the
    // default layout stays.
    table_->horizontalHeader()->restoreState(QByteArray::fromBase64(view.toLatin1()));
    // Widths kept from a smaller font never cut the texts a column needs now.
    for (int column = 0; column < CollectionModel::kColumns; ++column) {
      // Example: a Format column saved at 60 px when "Format" now needs 70 px is widened to 70;
      // the elided columns need 0, so their saved width always stands.
      if (table_->columnWidth(column) < neededWidths_[column]) table_->setColumnWidth(column, neededWidths_[column]);
    }
  }
  // Enabled after the restore, so a saved sort indicator sorts at once; without one, the -1
  // indicator set in buildLayout leaves arrival order.
  table_->setSortingEnabled(true);

  connect(scan_, &CollectionScan::reportArrived, this, [this](const FileReport& report) {
    // Recorded before the upsert; at scan end this set decides which rows survive keepOnly.
    judgedNow_.insert(report.file);
    model_->upsert(report);
    showProgress();
  });
  connect(scan_, &CollectionScan::filesCounted, this, &CollectionWindow::showProgress);
  connect(scan_, &CollectionScan::finished, this, &CollectionWindow::scanEnded);
  // With folder_ still empty this disables Scan Again, Check Fully and Export and shows the prompt
  // to open a folder.
  showProgress();
}

void CollectionWindow::buildLayout() {
  openButton_ = button(this, "cmdOpenFolder", "&Open Folder...");
  scanButton_ = button(this, "cmdScan", "Scan &Again");
  verifyButton_ = button(this, "cmdVerify", "Check &Fully");
  verifyButton_->setToolTip("Scan again, decoding every frame to find damage (slower)");
  exportButton_ = button(this, "cmdExport", "&Export CSV...");
  // The one button reads "Stop" while a scan runs: wide enough for both.
  scanButton_->setMinimumWidth(std::max(scanButton_->sizeHint().width(), QPushButton("&Stop").sizeHint().width()));

  filterText_ = new QLineEdit(this);
  filterText_->setObjectName("txtFilter");
  filterText_->setClearButtonEnabled(true);
  filterText_->setPlaceholderText("name, artist, album, folder, verdict or source");
  // At least as wide as its placeholder text, plus 40 px for the clear button and margins.
  filterText_->setMinimumWidth(filterText_->fontMetrics().horizontalAdvance(filterText_->placeholderText()) + 40);
  auto* filterLabel = new QLabel("&Filter:", this);
  filterLabel->setObjectName("lblFilter");
  filterLabel->setBuddy(filterText_);

  classChoice_ = new QComboBox(this);
  classChoice_->setObjectName("cboClass");
  for (const ClassChoice& choice : kClassChoices) {
    // The class goes in as an int in the item's data, read back when the choice changes.
    classChoice_->addItem(choice.caption, choice.kind ? QVariant(static_cast<int>(*choice.kind)) : QVariant());
  }
  auto* classLabel = new QLabel("S&how:", this);
  classLabel->setObjectName("lblClass");
  classLabel->setBuddy(classChoice_);

  table_ = new QTableView(this);
  table_->setObjectName("lstFiles");
  table_->setModel(filter_);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  table_->setContextMenuPolicy(Qt::CustomContextMenu);
  table_->installEventFilter(this);  // Ctrl+C copies whole rows, not one cell
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setAlternatingRowColors(true);
  table_->setWordWrap(false);
  table_->setTextElideMode(Qt::ElideMiddle);
  table_->verticalHeader()->hide();
  // Row height is the font's height plus 6 px; the album table copies it so both read alike.
  table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 6);
  table_->horizontalHeader()->setSectionsMovable(true);
  table_->horizontalHeader()->setStretchLastSection(true);
  // Rows stay in the order they come until a column is chosen.
  table_->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);

  // The same files by album: built when shown, and again a moment after the rows change.
  albums_ = new AlbumModel(*model_, *filter_, this);
  // Albums are sorted by this proxy on AlbumModel::kSortRole, so an album table index must be
  // mapped through it before asking albums_ for a row.
  auto* sortedAlbums = new QSortFilterProxyModel(this);
  sortedAlbums->setSourceModel(albums_);
  sortedAlbums->setSortRole(AlbumModel::kSortRole);
  albumTable_ = new QTableView(this);
  albumTable_->setObjectName("lstAlbums");
  albumTable_->setModel(sortedAlbums);
  albumTable_->setSelectionBehavior(QAbstractItemView::SelectRows);
  albumTable_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  albumTable_->setAlternatingRowColors(true);
  albumTable_->setWordWrap(false);
  albumTable_->verticalHeader()->hide();
  albumTable_->verticalHeader()->setDefaultSectionSize(table_->verticalHeader()->defaultSectionSize());
  albumTable_->horizontalHeader()->setStretchLastSection(true);
  albumTable_->setTextElideMode(Qt::ElideMiddle);
  albumTable_->setSortingEnabled(true);
  albumTable_->sortByColumn(AlbumModel::Album, Qt::AscendingOrder);
  const QFontMetrics metrics = albumTable_->fontMetrics();
  albumTable_->setColumnWidth(AlbumModel::Album, metrics.horizontalAdvance("An album's rather long title") + 24);
  albumTable_->setColumnWidth(AlbumModel::Artist, metrics.horizontalAdvance("An artist's name") + 24);
  albumTable_->setColumnWidth(AlbumModel::Folder, metrics.horizontalAdvance("/home/someone/Music/Artist/Album") + 24);
  albumTable_->setColumnWidth(AlbumModel::Tracks, metrics.horizontalAdvance("Tracks") + 24);
  views_ = new QStackedWidget(this);
  views_->addWidget(table_);
  views_->addWidget(albumTable_);
  byAlbum_ = new QCheckBox("By &album", this);
  byAlbum_->setObjectName("chkAlbums");
  // Every change signal restarts the single-shot timer, so a burst of reports during a scan causes
  // one rebuild 300 ms after the last; while the file table is shown nothing is rebuilt.
  albumRefresh_ = new QTimer(this);
  albumRefresh_->setSingleShot(true);
  albumRefresh_->setInterval(300);
  connect(albumRefresh_, &QTimer::timeout, albums_, &AlbumModel::rebuild);
  const auto refreshAlbums = [this] {
    if (views_->currentWidget() == albumTable_) albumRefresh_->start();
  };
  connect(filter_, &QAbstractItemModel::rowsInserted, this, refreshAlbums);
  connect(filter_, &QAbstractItemModel::rowsRemoved, this, refreshAlbums);
  connect(filter_, &QAbstractItemModel::dataChanged, this, refreshAlbums);
  connect(filter_, &QAbstractItemModel::modelReset, this, refreshAlbums);
  connect(filter_, &QAbstractItemModel::layoutChanged, this, refreshAlbums);
  connect(byAlbum_, &QCheckBox::toggled, this, [this](bool on) {
    // Rebuilt before switching, since no refresh ran while the files were shown.
    if (on) albums_->rebuild();
    views_->setCurrentWidget(on ? static_cast<QWidget*>(albumTable_) : table_);
  });
  // An album opens as its tracks: the files of its folder.
  connect(albumTable_, &QTableView::activated, this, [this, sortedAlbums](const QModelIndex& index) {
    // Unchecking By album shows the files again; the folder put in the filter box goes through its
    // textChanged handler to the filter.
    const AlbumRow& album = albums_->album(sortedAlbums->mapToSource(index).row());
    byAlbum_->setChecked(false);
    filterText_->setText(album.folder);
  });

  progressText_ = new QLabel(this);
  progressText_->setObjectName("lblProgress");
  progressBar_ = new QProgressBar(this);
  progressBar_->setObjectName("prgScan");
  progressBar_->setTextVisible(false);
  // The bar is capped at thirty digit widths so it does not stretch across a wide window.
  progressBar_->setMaximumWidth(progressBar_->fontMetrics().horizontalAdvance('0') * 30);

  auto* tools = new QHBoxLayout;
  tools->addWidget(openButton_);
  tools->addWidget(scanButton_);
  tools->addWidget(verifyButton_);
  tools->addWidget(exportButton_);
  tools->addStretch(1);
  tools->addWidget(filterLabel);
  tools->addWidget(filterText_, 2);
  tools->addWidget(classLabel);
  tools->addWidget(classChoice_);
  tools->addWidget(byAlbum_);
  auto* status = new QHBoxLayout;
  status->addWidget(progressText_, 1);
  status->addWidget(progressBar_, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(tools);
  layout->addWidget(views_, 1);
  layout->addLayout(status);

  connect(openButton_, &QPushButton::clicked, this, &CollectionWindow::chooseFolder);
  connect(scanButton_, &QPushButton::clicked, this, &CollectionWindow::scanAgainOrStop);
  connect(verifyButton_, &QPushButton::clicked, this, [this] {
    // Rescans the open folder with every frame decoded; does nothing while a scan runs or before a
    // folder is open.
    if (!scanning() && !folder_.isEmpty()) scan(folder_, true);
  });
  connect(exportButton_, &QPushButton::clicked, this, &CollectionWindow::askExport);
  connect(filterText_, &QLineEdit::textChanged, this, [this](const QString& text) {
    filter_->setText(text);
    showProgress();
  });
  connect(classChoice_, &QComboBox::currentIndexChanged, this, [this] {
    const QVariant kind = classChoice_->currentData();
    // The stored int turns back into a RowClass; an invalid QVariant ("All files") clears the
    // class filter.
    filter_->setRowClass(kind.isValid() ? std::optional(static_cast<RowClass>(kind.toInt())) : std::nullopt);
    showProgress();
  });
  connect(table_, &QTableView::activated, this, &CollectionWindow::openRow);
  connect(table_, &QTableView::customContextMenuRequested, this, &CollectionWindow::showRowMenu);

  // Each shortcut is also added to windowKeys_, so eventFilter can tell it apart from the filter
  // box's own editing keys.
  const auto key = [this](const QKeySequence& sequence, auto action) {
    auto* shortcut = new QShortcut(sequence, this);
    connect(shortcut, &QShortcut::activated, this, action);
    windowKeys_ << sequence;
  };
  // The filter box would take Ctrl+E (and others) as line-editing keys: the window's come first.
  filterText_->installEventFilter(this);
  key(QKeySequence::Find, [this] {
    filterText_->setFocus();
    filterText_->selectAll();
  });
  key(QKeySequence::Open, [this] { chooseFolder(); });
  key(QKeySequence(Qt::CTRL | Qt::Key_E), [this] { askExport(); });
  key(QKeySequence::Refresh, [this] {
    // Refresh only ever starts a rescan, never stops one.
    if (!scanning()) scanAgainOrStop();
  });
  key(QKeySequence(Qt::Key_Escape), [this] {
    // Escape only ever stops a scan, never starts one.
    if (scanning()) scanAgainOrStop();
  });
}

void CollectionWindow::placeColumns() {
  const QFontMetrics metrics = table_->fontMetrics();
  // Each column's default width is its sample text plus 24 px for padding and the sort arrow.
  const auto width = [&](const char* sample) { return metrics.horizontalAdvance(sample) + 24; };
  // One sample per Column value in the enum's logical order, so Track's sample comes last.
  const int widths[CollectionModel::kColumns] = {
      width("01 - A rather long track title.flac"), width("An artist's name"), width("An album's long title"),
      width("/home/someone/Music/Artist/Album"), width("Format"),
      width("44.1 kHz, 16-bit"), width("Duration"), width("inconclusive"), width("Confidence"), width("20.5 kHz"),
      width("Integrity"), width("an MP3 around 96-112 kbps, or AAC/Vorbis at a similar rate"), width("Track")};
  for (int column = 0; column < CollectionModel::kColumns; ++column) {
    table_->setColumnWidth(column, widths[column]);
    // The short texts' columns must show them whole; the long ones (file, folder, source) elide.
    const bool shortTexts = column != CollectionModel::File && column != CollectionModel::Folder &&
                            column != CollectionModel::Source && column != CollectionModel::Artist &&
                            column != CollectionModel::Album;
    neededWidths_[column] = shortTexts ? widths[column] : 0;
  }
  QHeaderView& header = *table_->horizontalHeader();
  // Moves Track to just after Album. Example: Track is logical 12 and Album logical 2, so Track
  // goes to visual 3 and Folder onward shift one right.
  header.moveSection(header.visualIndex(CollectionModel::Track), header.visualIndex(CollectionModel::Album) + 1);
  // Wide enough for every column where the screen allows it.
  int total = 0;
  for (const int w : widths) total += w;
  // Width fits every default column plus 40 px; height is 44 text lines.
  QSize size(total + 40, metrics.height() * 44);
  // Example: a screen with 1920×1040 available caps the window at 1728×936.
  if (const QScreen* screen = this->screen()) size = size.boundedTo(screen->availableGeometry().size() * 9 / 10);
  // Never smaller than what the layout needs.
  resize(size.expandedTo(minimumSizeHint()));
}

bool CollectionWindow::scanning() const { return scan_->running(); }

void CollectionWindow::scan(const QString& folder, bool checkFully) {
  const QString path = QFileInfo(folder).absoluteFilePath();
  // Only another folder clears the rows; rescanning the same one keeps them shown while upserts
  // update them in place.
  if (path != folder_) model_->clear();
  folder_ = path;
  outcome_.clear();
  judgedNow_.clear();
  // Lets scanEnded drop rows of files that are gone once this scan completes.
  wholeFolder_ = true;
  setWindowTitle("Sonavue Collection - " + QDir::toNativeSeparators(folder_));
  emit folderScanned(folder_);
  // Restarted here so the time left in showProgress counts from this scan's start.
  scanClock_.start();
  scan_->start({folder_}, checkFully);
  showProgress();
}

void CollectionWindow::chooseFolder() {
  const QString chosen = QFileDialog::getExistingDirectory(this, "Open Folder", folder_);
  if (!chosen.isEmpty()) scan(chosen);
}

void CollectionWindow::scanAgainOrStop() {
  if (scanning()) {
    scan_->stop();
  } else if (!folder_.isEmpty()) {
    scan(folder_);
  }
}

void CollectionWindow::openRow(const QModelIndex& index) {
  if (!index.isValid()) return;
  // The table shows filter rows: the index maps to the model's row before its report is read.
  emit openFileRequested(model_->report(filter_->mapToSource(index).row()).file);
}

void CollectionWindow::showProgress() {
  const bool running = scanning();
  scanButton_->setText(running ? "&Stop" : "Scan &Again");
  scanButton_->setEnabled(running || !folder_.isEmpty());
  verifyButton_->setEnabled(!running && !folder_.isEmpty());
  exportButton_->setEnabled(filter_->rowCount() > 0);
  progressBar_->setVisible(running);
  QString text = outcome_;
  if (running) {
    // The maximum is at least 1, so before the tool has counted its files the bar shows an empty
    // 0..1 range rather than a busy indicator.
    progressBar_->setRange(0, std::max(1, scan_->total()));
    progressBar_->setValue(scan_->done());
    text = QString("Scanning: %1 of %2 files").arg(scan_->done()).arg(scan_->total());
    // From the pace so far, once a few files show it.
    const int done = scan_->done();
    const int left = scan_->total() - done;
    if (done >= 3 && left > 0) {
      // Multiplying before dividing keeps precision. Example: 10 files done in 20000 ms with 50
      // left gives 20000 × 50 / 10 / 1000 = 100 s, shown as "1:40 left".
      const qint64 seconds = scanClock_.elapsed() * left / done / 1000;
      text += QString(", %1:%2 left").arg(seconds / 60).arg(seconds % 60, 2, 10, QChar('0'));
    }
  } else if (folder_.isEmpty()) {
    text = "Open a folder to judge its audio files.";
  }
  // When the filter hides rows, the status says how many are shown.
  if (filter_->rowCount() != model_->rowCount()) text += QString(" (%1 shown)").arg(filter_->rowCount());
  progressText_->setText(text);
}

void CollectionWindow::scanEnded(const QString& summary, const QStringList& notices, bool stopped) {
  // A whole scan has seen every file there is: rows of files gone since drop out.
  if (!stopped && wholeFolder_ && scan_->complete()) model_->keepOnly(judgedNow_);
  if (stopped) {
    outcome_ = QString("Stopped after %1 of %2 files; Scan Again goes on from there")
                   .arg(scan_->done())
                   .arg(scan_->total());
  } else {
    // Without a summary from the tool, the row count stands as the outcome.
    outcome_ = summary.isEmpty() ? QString("%1 files").arg(model_->rowCount()) : summary;
  }
  showProgress();
  // The status is updated first, so it already reads the outcome behind the modal warning.
  if (!notices.isEmpty()) QMessageBox::warning(this, "Results store", notices.join('\n'));
}

QString CollectionWindow::exportCsv(const QString& path) const {
  std::vector<const FileReport*> shown;
  // Walks the filter's rows, so the CSV follows the filter and sort shown.
  for (int row = 0; row < filter_->rowCount(); ++row) {
    shown.push_back(&model_->report(filter_->mapToSource(filter_->index(row, 0)).row()));
  }
  // The integrity column is decided from every row of the model, not only those shown; a non-zero
  // error code becomes the message returned.
  if (const std::error_code ec = writeFileAtomically(path.toStdString(), reportsCsv(shown, anyFullyChecked()))) {
    return QString("Could not write %1: %2").arg(QDir::toNativeSeparators(path), QString::fromStdString(ec.message()));
  }
  return {};
}

bool CollectionWindow::anyFullyChecked() const {
  for (int row = 0; row < model_->rowCount(); ++row) {
    // Any report carrying an integrity result counts as fully checked.
    if (model_->report(row).integrity) return true;
  }
  return false;
}

void CollectionWindow::askExport() {
  if (filter_->rowCount() == 0) return;
  // The suggestion is the folder's own name inside it: "/music/Jazz" gives "/music/Jazz/Jazz.csv".
  const QString suggested = QDir(folder_).filePath(QFileInfo(folder_).fileName() + ".csv");
  QString path = QFileDialog::getSaveFileName(this, "Export CSV", suggested, "CSV files (*.csv)");
  if (path.isEmpty()) return;
  // ".csv" is added only when the chosen name has no suffix at all.
  if (QFileInfo(path).suffix().isEmpty()) path += ".csv";
  if (const QString problem = exportCsv(path); !problem.isEmpty()) QMessageBox::warning(this, "Export CSV", problem);
}

QString CollectionWindow::headerState() const {
  return QString::fromLatin1(table_->horizontalHeader()->saveState().toBase64());
}

std::vector<const FileReport*> CollectionWindow::selectedReports() const {
  QModelIndexList rows = table_->selectionModel()->selectedRows();
  // selectedRows comes in selection order; sorting by filter row gives the order shown.
  std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
  std::vector<const FileReport*> reports;
  for (const QModelIndex& row : rows) reports.push_back(&model_->report(filter_->mapToSource(row).row()));
  return reports;
}

void CollectionWindow::showRowMenu(const QPoint& at) {
  const std::vector<const FileReport*> chosen = selectedReports();
  if (chosen.empty()) return;
  QMenu menu(this);
  // Opens the current row, which need not be the first of those chosen.
  menu.addAction("&Open", this, [this] { openRow(table_->currentIndex()); });
  menu.addAction("Open Containing &Folder", this,
                 [file = QString::fromStdString(chosen.front()->file)] { openContainingFolder(file); });
  menu.addSeparator();
  menu.addAction("Copy &Paths", this, [chosen] {
    QStringList paths;
    for (const FileReport* report : chosen) paths << QString::fromStdString(report->file);
    // One path per line, with a trailing newline.
    QGuiApplication::clipboard()->setText(paths.join('\n') + '\n');
  });
  // The menu shows the Copy shortcut; pressing it in the table takes the same path through
  // eventFilter.
  menu.addAction("&Copy as CSV", QKeySequence::Copy, this, &CollectionWindow::copySelectedRows);
  menu.addSeparator();
  QAction* again = menu.addAction("&Judge Again", this, [this] { judgeSelected(false); });
  QAction* fully = menu.addAction("Check F&ully", this, [this] { judgeSelected(true); });
  // Disabled while scanning; judgeSelected checks again in case it is called another way.
  again->setEnabled(!scanning());
  fully->setEnabled(!scanning());
  menu.exec(table_->viewport()->mapToGlobal(at));
}

void CollectionWindow::copySelectedRows() {
  const std::vector<const FileReport*> chosen = selectedReports();
  if (chosen.empty()) return;
  // The clipboard CSV has the integrity column only if a chosen row was fully checked.
  const bool checked = std::any_of(chosen.begin(), chosen.end(), [](const FileReport* r) { return r->integrity; });
  QGuiApplication::clipboard()->setText(QString::fromStdString(reportsCsv(chosen, checked)));
}

void CollectionWindow::judgeSelected(bool checkFully) {
  if (scanning()) return;
  std::vector<std::string> files;  // as bytes: a name need not be UTF-8
  for (const FileReport* report : selectedReports()) files.push_back(report->file);
  if (files.empty()) return;
  outcome_.clear();
  judgedNow_.clear();
  wholeFolder_ = false;  // rows not chosen stay as they are
  scanClock_.start();
  // `again` is true, so the tool judges these files anew instead of reusing the store's reports.
  scan_->start(files, checkFully, true);
  showProgress();
}

bool CollectionWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == table_ && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) {
    // Consumed here, so the view's own one-cell copy never runs.
    copySelectedRows();
    return true;
  }
  if (watched == filterText_ && event->type() == QEvent::ShortcutOverride) {
    const QKeySequence pressed(static_cast<QKeyEvent*>(event)->keyCombination());
    // Left unaccepted, the key goes to the window's shortcut; Esc only while a scan runs.
    const bool windowKey = std::any_of(windowKeys_.begin(), windowKeys_.end(), [&](const QKeySequence& key) {
      // Escape counts as the window's only while a scan runs, so otherwise it stays with the
      // filter box.
      return key.matches(pressed) == QKeySequence::ExactMatch && (key != QKeySequence(Qt::Key_Escape) || scanning());
    });
    // Returning true leaves the override unaccepted, so the line edit does not claim the key and
    // the window's shortcut fires.
    if (windowKey) return true;
  }
  return QWidget::eventFilter(watched, event);
}

void CollectionWindow::closeEvent(QCloseEvent* event) {
  // Stopping keeps what was judged in the store; the scan's destructor still kills a tool that has
  // not ended when the window goes.
  scan_->stop();
  emit closing();
  event->accept();
}

}  // namespace sonavue

#include "ui/frmMain.h"

#include <QAction>
#include <QChart>
#include <QCloseEvent>
#include <QFileDialog>
#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QLineSeries>
#include <QMenuBar>
#include <QValueAxis>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "analysis/ColourMap.h"
#include "analysis/Analyse.h"
#include "analysis/PictureAxes.h"
#include "core/Messages.h"
#include "export/PictureFile.h"
#include "pipeline/OpenRoute.h"
#include "platform/ByteFile.h"
#include "platform/SteadyClock.h"
#include "present/ShownTexts.h"
#include "settings/RecentFiles.h"
#include "pipeline/FileReport.h"
#include "ui/PictureBox.h"
#include "ui/ReportCopy.h"
#include "ui/StatusPanel.h"
#include "ui/CursorReadout.h"
#include "ui/VerdictMarks.h"
#include "ui/HelpWindow.h"
#include "ui/collection/CollectionWindow.h"
#include "ui/frmAbout.h"
#include "ui/frmError.h"
#include "ui/frmPrefs.h"
#include "ui/frmViewer.h"
#include "ui/WindowPlacement.h"

namespace sonavue {
namespace {

// The designed bitmap first (the default), PNG beside it.
constexpr const char* kSaveDialogFilter = "Bitmap Files (*.bmp)|*.bmp|PNG Files (*.png)|*.png|All Files (*.*)|*.*";
// The recent files' paths are shortened in the middle beyond this width.
constexpr int kRecentItemWidth = 480;

// The paths, newest first, each shortened in the middle and numbered with its
// key ("&1" to "&9", then "1&0"); choosing one calls `open` with it.
void fillPathMenu(QMenu& menu, const std::vector<std::string>& paths, const QString& namePrefix, bool enabled,
                  const std::function<void(const QString&)>& open) {
  menu.clear();
  for (std::size_t i = 0; i < paths.size(); ++i) {
    const QString path = QString::fromStdString(paths[i]);
    const QString shown = menu.fontMetrics().elidedText(path, Qt::ElideMiddle, kRecentItemWidth);
    const QString number = i < 9 ? QString("&%1").arg(i + 1) : QString("1&0");
    QAction* item = menu.addAction(number + "  " + shown);
    item->setObjectName(namePrefix + QString::number(i + 1));
    item->setData(path);
    QObject::connect(item, &QAction::triggered, &menu, [open, path] { open(path); });
  }
  menu.setEnabled(!paths.empty() && enabled);
}

}  // namespace

QStringList qtNameFilters(const std::string& filter) {
  const QStringList parts = QString::fromStdString(filter).split('|');
  QStringList filters;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    const QString designed = "(" + QString(parts[i + 1]).replace(';', ' ') + ")";
    // "*.*" means every file on Windows; here it would miss files without an extension.
    const QString patterns = QString(designed).replace("*.*", "*");
    // A description that already names its patterns keeps them once.
    QString description = parts[i];
    if (description.endsWith(designed)) description.chop(designed.size() + 1);
    filters << description + " " + patterns;
  }
  return filters;
}

frmMain::~frmMain() {
  delete viewer_;
  delete collection_;  // a window of its own, which may have outlived this one's closing
}

void frmMain::setAnalyzeVerb(AnalyzeVerb verb) {
  verb_ = std::move(verb);
  ctxmenu_ = verb_.registered() ? 1 : 0;
}

void frmMain::Form_Load() {
  settings_ = settingsFile_.load();
  palette_ = buildPalette();
  spectrogram_->resizePicture(pictureFrame_->width() - 2, pictureFrame_->height() - 2);
  cutoffLine_->resize(spectrogram_->width() + 1, 1);
  verdictMarks_ = new VerdictMarks(spectrogram_);
  readout_ = new CursorReadout(spectrogram_);
  series_->clear();
  series_->append(1, -100);
  axisX_->setRange(1, 1);
  ctxmenu_ = verb_.registered() ? 1 : 0;
  mnuCutoff_->setChecked(settings_.cutoffmarker == 1);
  mnuVerdict_->setChecked(settings_.showverdict == 1);
  fillRecentMenu();
}

void frmMain::Timer1_Timer() {
  startTimer_->stop();
  if (arguments_.isEmpty()) return;
  openRequest(launchPaths(arguments_));
}

void frmMain::mnuOpen_Click() { runOpen({}); }

void frmMain::mnuOpenFolder_Click() {
  QString start = QString::fromStdString(settings_.collectionfolder);
  if (start.isEmpty() || !QFileInfo(start).isDir()) start = QString::fromStdString(settings_.lastpath);
  const QString folder = QFileDialog::getExistingDirectory(this, "Open Folder", start);
  if (!folder.isEmpty()) openFolder(folder);
}

CollectionWindow* frmMain::collection() const { return collection_; }

void frmMain::openFolder(const QString& folder) {
  if (closing_) return;
  if (!collection_) {
    const QString tool = QString::fromStdString((programLayout().programFolder / "sonavue-cli").string());
    // A window of its own: it lives on when the main window is closed, and only it shows for a folder.
    collection_ = new CollectionWindow(tool, QString::fromStdString(settings_.collectionview));
    placeBeside(*collection_, *this);
    connect(collection_, &CollectionWindow::openFileRequested, this, [this](const std::string& file) {
      if (closing_) return;
      bringToFront();
      openFileNames({file});
    });
    connect(collection_, &CollectionWindow::folderScanned, this, [this](const QString& scanned) {
      const std::string path = scanned.toStdString();
      const std::vector<std::string> recent = recentFolders(settings_);
      if (path != settings_.collectionfolder || recent.empty() || recent.front() != path) {
        storeSettings([&](Settings& s) {
          s.collectionfolder = path;
          rememberRecentFolder(s, path);
        });
      }
    });
    connect(collection_, &CollectionWindow::closing, this, [this] {
      const std::string view = collection_->headerState().toStdString();
      if (view != settings_.collectionview) storeSettings([&](Settings& s) { s.collectionview = view; });
    });
  }
  collection_->show();
  collection_->raise();
  collection_->activateWindow();
  collection_->scan(folder);
}

std::string frmMain::askOpenFile() {
  QFileDialog dialog(this, "Load Audio File");
  if (!settings_.lastpath.empty() && pathExists(settings_.lastpath)) {
    dialog.setDirectory(QString::fromStdString(settings_.lastpath));
  }
  dialog.setObjectName("CommonDialog1");
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setDefaultSuffix("wav");
  dialog.setNameFilters(qtNameFilters(openDialogFilter()));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().first().toStdString();
}

void frmMain::runOpen(std::string path) {
  if (opening_) return;
  if (path.empty()) path = askOpenFile();
  if (path.empty()) return;
  statusPanel_->setFileName(QFileInfo(QString::fromStdString(path)).fileName());
  storeSettings([&](Settings& s) { s.lastpath = folderOf(path); });
  clearvals();
  frameon("");

  OpenOptions options;
  options.analysis = {settings_.magdepth, settings_.threading};
  options.verdict = settings_.showverdict == 1;
  options.program = programLayout();
  // On a worker: the window answers while the file decodes, and shows its progress.
  auto result = std::make_shared<OpenResult>();
  opening_ = std::make_unique<BackgroundWork>([this, path, options, result](BackgroundWork& work, Progress& progress) mutable {
    // The picture fills in from the left while the file decodes.
    options.earlyColumns = [this, &work](const LevelGrid& levels, std::int32_t from, std::int32_t to) {
      work.post([this, levels, from, to] {
        paintColumns(levels, palette_, picture_, from, to);
        spectrogram_->update();
      });
    };
    *result = openFile(path, options, progress);
  });
  connect(opening_.get(), &BackgroundWork::progressed, this, &frmMain::setprogress);
  connect(opening_.get(), &BackgroundWork::statusChanged, this,
          [this](const QString& text) { frameon(text.toStdString()); });
  connect(opening_.get(), &BackgroundWork::finished, this, [this, path, result] { opened(path, result); });
  showWaiting();
}

void frmMain::opened(const std::string& path, std::shared_ptr<OpenResult> result) {
  // The work has ended; it goes once this signal has been delivered.
  opening_.release()->deleteLater();
  switch (result->outcome) {
    case OpenResult::Outcome::Analysed:
      shown_ = std::move(result);
      spectrogram_->setHint({});
      present(*shown_);
      frameoff();
      storeSettings([&](Settings& s) { rememberRecentFile(s, path); });
      fillRecentMenu();
      // An open viewer follows: it shows the new file, not the old one under its name.
      if (viewer_ && viewer_->isVisible()) Picture1_DblClick();
      break;
    case OpenResult::Outcome::Failed:
      // Shown once; then the window is idle with the display cleared.
      shown_.reset();
      spectrogram_->buffer().Clear();  // no part of a picture from a decode that failed
      spectrogram_->update();
      // It names its file: with several files waiting it would otherwise be a riddle.
      showerror({result->failure->title,
                 result->failure->message + "#File: " + QFileInfo(QString::fromStdString(path)).fileName().toStdString(),
                 result->failure->icon});
      frameoff();
      break;
    case OpenResult::Outcome::Cancelled:
      frameoff();
      // As it was before the open: the file shown then is shown again.
      if (shown_) {
        present(*shown_);
      } else {
        spectrogram_->buffer().Clear();
        spectrogram_->update();
      }
      break;
  }
  showWaiting();
}

void frmMain::present(const OpenResult& result) {
  const ShownTexts texts = shownTexts(makeReport(result, settings_.magdepth), NumericLocale::current());
  setlabel(Label::Duration, texts.labels.duration);
  setlabel(Label::TopFrequency, texts.labels.topFrequency);
  setlabel(Label::FileName, texts.labels.fileName);
  for (const std::string& line : texts.vitals) vitalsadd(line);
  const Analysis& analysis = *result.analysis;
  paintLevels(analysis.levels, palette_, picture_);
  spectrogram_->repaint();
  setlabel(Label::GraphHigh, texts.labels.graphHigh);
  setlabel(Label::GraphLow, texts.labels.graphLow);
  setgraph(analysis.rowlevel);
  setcutoffmarker({analysis.cutoff.row, analysis.cutoff.captionTop, texts.cutoffCaption, settings_.cutoffmarker == 1});
  settiming(texts.timing);
  mnuSave_->setEnabled(true);
  if (result.verdict) showverdict(*result.verdict);
  // The file, then what its tags name (artist – title, and the album), then the program.
  QString title = QFileInfo(QString::fromStdString(result.path)).fileName();
  const Tags& tags = result.info.tags;
  QStringList named;
  for (const std::string* part : {&tags.artist, &tags.title}) {
    if (!part->empty()) named << QString::fromStdString(*part);
  }
  if (!named.isEmpty()) title += QString::fromUtf8(" \u2014 ") + named.join(QString::fromUtf8(" \u2013 "));
  if (!tags.album.empty()) title += " (" + QString::fromStdString(tags.album) + ")";
  setWindowTitle(title + QString::fromUtf8(" \u2014 Sonavue"));
  // All the tags, where the pointer rests on the file's name (after the whole name, when it shows elided).
  QStringList lines;
  if (!fileNameLabel_->toolTip().isEmpty()) lines << fileNameLabel_->toolTip();
  const auto line = [&](const char* name, const std::string& value) {
    if (!value.empty()) lines << QString(name) + ": " + QString::fromStdString(value);
  };
  line("Artist", tags.artist);
  line("Album", tags.album);
  line("Track", tags.track > 0 ? std::to_string(tags.track) : std::string());
  line("Title", tags.title);
  fileNameLabel_->setToolTip(lines.join('\n'));
}

void frmMain::cancelOpen() {
  if (opening_) opening_->cancel();
}

void frmMain::storeSettings(const std::function<void(Settings&)>& change) {
  change(settings_);
  if (auto failure = settingsFile_.update(change)) fatal(*failure);
}

void frmMain::fillRecentMenu() {
  const Settings stored = settingsFile_.load();
  const bool enabled = mnuOpen_->isEnabled();
  fillPathMenu(*recentMenu_, recentFiles(stored), "mnuRecent", enabled, [this](const QString& path) { openFiles({path}); });
  fillPathMenu(*recentFoldersMenu_, recentFolders(stored), "mnuRecentFolder", enabled,
               [this](const QString& path) { openFolder(path); });
}

void frmMain::showReadout(QPoint pixel) {
  if (!analysed_ || !shown_ || shown_->audio.samplerate <= 0) return;
  const Analysis& analysis = *shown_->analysis;
  const std::int32_t rate = shown_->audio.samplerate;
  const TimeAxis time{0, static_cast<double>(analysis.layout.hop), 2 * picture_.height(), rate};
  const FrequencyAxis frequency{picture_.height(), 2 * picture_.height(), rate, false};
  // The level from the analysis, as the graph reads it.
  std::optional<int> level;
  if (pixel.x() < analysis.levels.columns && pixel.y() < analysis.levels.rows) {
    level = levelDecibels(palette_)[analysis.levels.at(pixel.y(), pixel.x())];
  }
  readout_->showAt(QString::fromStdString(readoutText(time.secondsAt(pixel.x()), frequency.hzAt(pixel.y()), level)),
                   pixel);
}

void frmMain::mnuExit_Click() { close(); }

void frmMain::mnuCutoff_Click() {
  // The action has already toggled its check mark.
  const std::int16_t shown = mnuCutoff_->isChecked() ? 1 : 0;
  cutoffCaption_->setVisible(shown == 1);
  cutoffLine_->setVisible(shown == 1);
  storeSettings([shown](Settings& s) { s.cutoffmarker = shown; });
}

void frmMain::mnuVerdict_Click() {
  const std::int16_t shown = mnuVerdict_->isChecked() ? 1 : 0;
  storeSettings([shown](Settings& s) { s.showverdict = shown; });
  if (shown == 0) {
    verdictLabel_->hide();
    verdictMarks_->hide();
  } else if (analysed_ && shown_) {
    // The audio is still in memory: judged from it, never decoded again.
    shown_->verdict = judgeOpened(*shown_);
    showverdict(*shown_->verdict);
  }
}

void frmMain::mnuSave_Click() {
  QFileDialog dialog(this, "Save Spectrogram");
  dialog.setObjectName("CommonDialog1");
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix("bmp");
  dialog.setNameFilters(qtNameFilters(kSaveDialogFilter));
  // The picture's name, in the audio file's folder: where a user keeps what belongs to it.
  if (shown_) {
    const QFileInfo audio(QString::fromStdString(shown_->path));
    dialog.setDirectory(audio.absolutePath());
    dialog.selectFile(audio.completeBaseName() + ".bmp");
  }
  // A name typed without an extension gets the chosen type's.
  connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& filter) {
    dialog.setDefaultSuffix(filter.contains("*.png") ? "png" : "bmp");
  });
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  saveSpectrogram(dialog.selectedFiles().first().toStdString());
}

void frmMain::saveSpectrogram(const std::string& path) {
  if (const std::error_code ec = writePicture(path, picture_)) {
    showerror(describe(Problem::SaveFailed, path + "#" + ec.message()));
  }
}

void frmMain::mnuPrefs_Click() {
  frmPrefs prefs(settings_, verb_, this);
  if (prefs.exec() != QDialog::Accepted) return;
  const Settings chosen = prefs.chosen();
  const bool graphChanged = chosen.magdepth != settings_.magdepth;
  storeSettings([&chosen](Settings& s) {
    s.magdepth = chosen.magdepth;
    s.threading = chosen.threading;
  });
  ctxmenu_ = verb_.registered() ? 1 : 0;
  if (graphChanged) reanalyse();
}

void frmMain::reanalyse() {
  if (!shown_ || !shown_->analysis || opening_) return;
  // The picture and the graph again from the audio in memory: no new decode.
  const std::shared_ptr<OpenResult> file = shown_;
  const AnalysisSettings analysis{settings_.magdepth, settings_.threading};
  auto fresh = std::make_shared<std::optional<Analysis>>();
  frameon("");
  opening_ = std::make_unique<BackgroundWork>([file, analysis, fresh](BackgroundWork&, Progress& progress) {
    *fresh = analyse(file->audio, analysis, progress, timeGetTime());
  });
  connect(opening_.get(), &BackgroundWork::progressed, this, &frmMain::setprogress);
  connect(opening_.get(), &BackgroundWork::finished, this, [this, file, fresh] {
    opening_.reset();
    frameoff();
    if (*fresh && shown_ == file) {
      (*fresh)->loadMs = file->analysis->loadMs;  // the load was then; only the analysis is new
      file->analysis = std::move(*fresh);
      clearvals();
      shown_ = file;
      present(*file);
    }
    showWaiting();
  });
}

void frmMain::mnuGuide_Click() {
  if (!help_) help_ = new HelpWindow(this);
  help_->show();
  help_->raise();
  help_->activateWindow();
}

void frmMain::mnuSite_Click() { openWebSite(kWebSite); }

void frmMain::mnuAbout_Click() {
  frmAbout about(this);
  about.exec();
}

frmViewer* frmMain::viewer() const { return viewer_; }

void frmMain::showPictureMenu(const QPoint& at) {
  if (!shown_ || busy()) return;
  QMenu menu(this);
  menu.addAction("&Copy Report", QKeySequence::Copy, this, &frmMain::copyReport);
  menu.addAction("Copy &Verdict", this, &frmMain::copyVerdict)->setEnabled(shown_->verdict.has_value());
  menu.addSeparator();
  menu.addAction("&Save Picture...", QKeySequence::Save, this, &frmMain::mnuSave_Click);
  menu.addAction("Open &Viewer", this, &frmMain::Picture1_DblClick);
  menu.addAction("Open Containing &Folder", this,
                 [file = QString::fromStdString(shown_->path)] { openContainingFolder(file); });
  menu.exec(spectrogram_->mapToGlobal(at));
}

void frmMain::copyReport() {
  if (shown_ && !busy()) QGuiApplication::clipboard()->setText(reportText(makeReport(*shown_, settings_.magdepth)));
}

void frmMain::copyVerdict() {
  if (shown_ && shown_->verdict && !busy()) QGuiApplication::clipboard()->setText(verdictText(*shown_->verdict));
}

void frmMain::Picture1_DblClick() {
  // Nothing loaded, or an open that failed before its audio.
  if (!shown_ || shown_->audio.samples.size() < 2 || shown_->audio.samplecount < 1) return;
  // A window of its own, not a child of this one: it keeps the program running
  // when the main window closes first.
  if (!viewer_) {
    viewer_ = new frmViewer();
    viewer_->setLogFrequency(settings_.logfrequency == 1);
    connect(viewer_, &frmViewer::filesDropped, this, &frmMain::openPaths);
    connect(viewer_, &frmViewer::logFrequencyChosen, this, [this](bool logarithmic) {
      storeSettings([logarithmic](Settings& s) { s.logfrequency = logarithmic ? 1 : 0; });
    });
  }
  viewer_->paint(std::shared_ptr<const DecodedAudio>(shown_, &shown_->audio), palette_, settings_.threading == 1,
                 QFileInfo(QString::fromStdString(shown_->path)).fileName());
}

void frmMain::closeEvent(QCloseEvent* event) {
  // Closing is never refused; an open under way stops at once.
  if (opening_) {
    opening_->disconnect(this);
    opening_.reset();  // stops the worker at its next step and waits for it
    frameoff();
  }
  event->accept();
  // The collection and its scan go on: this window only hides, and comes back for a row opened there.
  if (collection_ && collection_->isVisible()) return;
  closing_ = true;
  emit closing();
}

void frmMain::showerror(const Failure& failure) {
  showErrorDialog(this, failure.title, failure.message, failure.icon);
}

void frmMain::fatal(const Failure& failure) {
  showerror(failure);
  // Nothing is left half-written (settings are replaced whole), so nothing needs unwinding.
  std::_Exit(EXIT_FAILURE);
}

}  // namespace sonavue

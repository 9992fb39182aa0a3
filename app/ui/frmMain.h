#pragma once
// The main window: the spectrogram with its axes, the magnitude graph, the
// vitals box, the status panel and the menus. It opens files through the open
// route, shows their progress, and presents what comes back: the file it
// shows and the settings are its own.
#include <QElapsedTimer>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>

#include <cstdint>
#include <string>
#include <vector>

#include <optional>

#include "core/Failure.h"
#include "core/Palette.h"
#include "core/Settings.h"
#include "core/Verdict.h"
#include "pipeline/OpenRoute.h"
#include "platform/PictureBuffer.h"
#include "settings/AnalyzeVerb.h"
#include "settings/SettingsFile.h"
#include "ui/BackgroundWork.h"
#include "ui/frmViewer.h"

class QAction;
class QMenu;
class QLabel;
class QFrame;
class QGroupBox;
class QPlainTextEdit;
class QTimer;
class QLineSeries;
class QChart;
class QValueAxis;

namespace sonavue {

class PictureBox;
class VerdictMarks;

// "Description|*.a;*.b|..." as the file dialog's name filters ("Description (*.a *.b)").
QStringList qtNameFilters(const std::string& filter);

class StatusPanel;

// The texts around the spectrogram and the graph.
enum class Label {
  FileName,      // Label16, above the picture
  Duration,      // Label8, the end of the time axis
  TopFrequency,  // Label6(0), the top of the frequency axis
  GraphHigh,     // Label4, the graph's left end
  GraphLow,      // Label5, the graph's right end
};

struct CutoffMarker {
  int row = 0;             // picture row of the line
  int captionTop = 0;      // top edge of the caption, in picture pixels
  std::string caption;     // e.g. "16.0KHz"
  bool visible = false;
};

class frmMain : public QMainWindow {
  Q_OBJECT
 public:
  // `arguments` is the command line after the program name.
  frmMain(SettingsFile settingsFile, QStringList arguments, QWidget* parent = nullptr);
  ~frmMain() override;

  const Settings& settings() const { return settings_; }
  const SettingsFile& settingsFile() const { return settingsFile_; }
  // The file the window shows, when one is open.
  const OpenResult* shown() const { return shown_.get(); }
  PictureBox& picture() { return *spectrogram_; }
  StatusPanel& statusPanel() { return *statusPanel_; }
  QLineSeries& graphSeries() { return *series_; }
  frmViewer* viewer() const;
  // The Analyze verb's place in the file manager, and whether it is there ("ctxmenu").
  void setAnalyzeVerb(AnalyzeVerb verb);
  bool contextMenuRegistered() const { return ctxmenu_ == 1; }

  // The designed helpers of the window.
  void showerror(const Failure& failure);
  // The message, then the program ends (a setting that could not be written).
  void fatal(const Failure& failure);
  // Busy state: the status panel with its text, and the menus that could start
  // another long operation disabled.
  void frameon(const std::string& text);
  void frameoff();
  void setprogress(int percent);
  void vitalsadd(const std::string& line);
  void setlabel(Label label, const std::string& text);
  void setgraph(const std::vector<double>& rowlevel);
  void setcutoffmarker(const CutoffMarker& marker);
  void settiming(const std::string& text);
  void showverdict(const Verdict& verdict);
  // Empties the display before an open.
  void clearvals();
  // Stops the open under way (Cancel, Esc): the window goes back to what it showed before.
  void cancelOpen();
  // After a setting that changes the picture or the graph: both again from the audio shown.
  void reanalyse();
  bool busy() const { return opening_ != nullptr; }
  // Writes the picture as a bitmap (or a PNG, by the name's extension); a
  // failure is reported and leaves no file behind.
  void saveSpectrogram(const std::string& path);
  // Keeps a changed setting in the settings file (the program ends when it cannot).
  void storeSettings(const std::function<void(Settings&)>& change);
  // Files dropped, handed over by another launch or named on the command line:
  // the first opens now (or after the open under way), the rest wait for File > Next File.
  void openFiles(const QStringList& paths);
  // The same for names kept as the file system's bytes (which need not be UTF-8).
  void openFileNames(const std::vector<std::string>& names);
  // What a launch asks for: its files and folders (a folder stands for the
  // audio files below it), or, with none, this window to the front.
  void openRequest(const QStringList& paths);
  // Files and folders dropped or asked for: the files open here, each folder in the collection window.
  void openPaths(const QStringList& paths);
  // Restores a minimized window and raises it.
  void bringToFront();
  // True when every path is a folder (and there is one): the collection's alone.
  static bool onlyFolders(const QStringList& paths);
  QStringList waitingFiles() const;
  // A folder in the collection window (opened when it is not), which judges its files.
  void openFolder(const QString& folder);
  class CollectionWindow* collection() const;
  // The command line as paths. A path that names something is taken as it
  // is; as designed, the whole text can be one path with spaces, and double
  // quotes are removed from text that names nothing as it stands (a missing
  // file is then reported by the window that opens it).
  static QStringList launchPaths(const QStringList& arguments);

 signals:
  // The window is closing: it takes no more files from other launches.
  void closing();

 public slots:
  // The picture's menu and the window's Ctrl+C: the report, the verdict, the file's folder.
  void showPictureMenu(const QPoint& at);
  void copyReport();
  void copyVerdict();
  void mnuOpen_Click();
  void mnuOpenFolder_Click();
  void mnuNext_Click();
  void mnuExit_Click();
  void mnuCutoff_Click();
  void mnuVerdict_Click();
  void mnuSave_Click();
  void mnuPrefs_Click();
  void mnuGuide_Click();
  void mnuSite_Click();
  void mnuAbout_Click();
  void Picture1_DblClick();
  void Timer1_Timer();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void buildSpectrogramPanel(QWidget* client);
  void buildGraphPanel(QWidget* client);
  void followPalette();
  void buildVitals(QWidget* client);
  void buildMenus();
  void Form_Load();
  // Opens `path` (empty: asks with the dialog), remembers it, updates the waiting list.
  void runOpen(std::string path);
  // What an open gave: the picture, or the failure, or what showed before.
  void opened(const std::string& path, std::shared_ptr<OpenResult> result);
  // Shows an analysed file: the designed labels, vitals, picture, graph, marker and timing.
  void present(const OpenResult& result);
  std::string askOpenFile();
  void fillRecentMenu();
  void showWaiting();
  void showReadout(QPoint position);
  QAction* addMenuItem(class QMenu* menu, const char* name, const QString& caption);
  QLabel* addLabel(QWidget* parent, const char* name, const QString& text, QRect geometry,
                   Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);

  SettingsFile settingsFile_;
  Settings settings_;
  AnalyzeVerb verb_;
  std::int16_t ctxmenu_ = 0;
  Palette palette_{};
  PictureBuffer picture_;  // the main spectrogram, 800 x 128
  std::shared_ptr<OpenResult> shown_;  // the viewer shares its audio
  std::unique_ptr<BackgroundWork> opening_;  // the open under way
  QStringList arguments_;

  // The design's control of each is named beside it.
  QFrame* spectrogramPanel_ = nullptr;        // Picture7
  QFrame* pictureFrame_ = nullptr;            // Picture8
  PictureBox* spectrogram_ = nullptr;         // Picture1
  QLabel* cutoffCaption_ = nullptr;           // Label6(1)
  QFrame* cutoffLine_ = nullptr;              // Line13
  QLabel* fileNameLabel_ = nullptr;           // Label16
  QLabel* topFrequencyLabel_ = nullptr;       // Label6(0)
  QLabel* bottomFrequencyLabel_ = nullptr;    // Label7
  QLabel* durationLabel_ = nullptr;           // Label8
  QLabel* startTimeLabel_ = nullptr;          // Label9
  QLabel* graphHighLabel_ = nullptr;          // Label4
  QLabel* graphLowLabel_ = nullptr;           // Label5
  QChart* chart_ = nullptr;                   // MSChart1
  QLineSeries* series_ = nullptr;
  QValueAxis* axisX_ = nullptr;
  QGroupBox* vitalsFrame_ = nullptr;          // Frame1
  QPlainTextEdit* vitals_ = nullptr;          // vitals
  QLabel* timingLabel_ = nullptr;             // Label17
  StatusPanel* statusPanel_ = nullptr;        // Frame3
  QTimer* startTimer_ = nullptr;              // Timer1

  // Added to the design: the verdict under the picture and its segments' marks on it.
  QLabel* verdictLabel_ = nullptr;
  VerdictMarks* verdictMarks_ = nullptr;
  bool analysed_ = false;  // the picture shows a finished analysis
  bool closing_ = false;
  std::vector<std::string> waiting_;  // as bytes: a name need not be UTF-8
  class CursorReadout* readout_ = nullptr;
  QMenu* recentMenu_ = nullptr;
  QMenu* recentFoldersMenu_ = nullptr;  // the folders the collection scanned last

  QPointer<frmViewer> viewer_;
  QPointer<class HelpWindow> help_;
  QPointer<class CollectionWindow> collection_;
  QAction* mnuOpen_ = nullptr;
  QAction* mnuOpenFolder_ = nullptr;  // added to the design
  QAction* mnuSave_ = nullptr;
  QAction* mnuNext_ = nullptr;
  QAction* mnuExit_ = nullptr;
  QAction* mnuCutoff_ = nullptr;
  QAction* mnuVerdict_ = nullptr;
  QAction* mnuPrefs_ = nullptr;
  QAction* mnuGuide_ = nullptr;
  QAction* mnuSite_ = nullptr;
  QAction* mnuAbout_ = nullptr;
};

}  // namespace sonavue

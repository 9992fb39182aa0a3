#pragma once
// The main window: the spectrogram with its axes, the magnitude graph, the
// vitals box, the status panel and the menus. It owns the application state
// and is the Host of every long operation it starts.
#include <QElapsedTimer>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>

#include <cstdint>
#include <string>
#include <vector>

#include "analysis/Spectrogram.h"
#include "core/AppState.h"
#include "core/Failure.h"
#include "core/Host.h"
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

class frmMain : public QMainWindow, public Host {
  Q_OBJECT
 public:
  // `arguments` is the command line after the program name.
  frmMain(Registry& registry, QStringList arguments, QWidget* parent = nullptr);
  ~frmMain() override;

  AppState& state() { return state_; }
  PictureBox& picture() { return *spectrogram_; }
  StatusPanel& statusPanel() { return *statusPanel_; }
  QLineSeries& graphSeries() { return *series_; }
  frmViewer* viewer() const;

  // Host
  using Host::showerror;
  void showerror(const std::string& title, const std::string& message, std::int32_t icon) override;
  // The message, then the program ends (a setting that could not be written).
  void fatal(const Failure& failure) override;
  void frameon(const std::string& text) override;
  void frameoff() override;
  void setstatus(const std::string& text) override;
  void setprogress(int percent) override;
  void yield() override;
  std::string askopenfile(const OpenDialogRequest& request) override;
  void unloadmain() override;
  void cleardisplay() override;
  void vitalsadd(const std::string& line) override;
  void setlabel(Label label, const std::string& text) override;
  void refreshpicture() override;
  void setgraph(const std::vector<double>& rowlevel) override;
  void setcutoffmarker(const CutoffMarker& marker) override;
  void settiming(const std::string& text) override;
  void showverdict(const Verdict& verdict) override;

  void clearvals();
  // Writes the picture as a bitmap (or a PNG, by the name's extension); a
  // failure is reported and leaves no file behind.
  void saveSpectrogram(const std::string& path);
  // Files dropped, handed over by another launch or named on the command line:
  // the first opens now (or after the open under way), the rest wait for File > Next File.
  void openFiles(const QStringList& paths);
  // What a launch asks for: its files and folders (a folder stands for the
  // audio files below it), or, with none, this window to the front.
  void openRequest(const QStringList& paths);
  QStringList waitingFiles() const { return waiting_; }
  // The command line as paths. A path that names something is taken as it
  // is; as designed, the whole text can be one path with spaces, and double
  // quotes are removed from text that names nothing as it stands (a missing
  // file is then reported by the window that opens it).
  static QStringList launchPaths(const QStringList& arguments);
  // The stream decoder's progress: moves the bar, leaves the cancel flag alone.
  void m_cReadWAV_Progress(std::int32_t lPercentDone, bool& bCancel) override;

 signals:
  // The window is closing: it takes no more files from other launches.
  void closing();

 public slots:
  void mnuOpen_Click();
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
  void runOpen(const std::string& path);
  void fillRecentMenu();
  void showWaiting();
  void showReadout(QPoint position);
  QAction* addMenuItem(class QMenu* menu, const char* name, const QString& caption);
  QLabel* addLabel(QWidget* parent, const char* name, const QString& text, QRect geometry,
                   Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);

  AppState state_;
  QStringList arguments_;
  QElapsedTimer sinceYield_;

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
  bool opening_ = false;   // an open is under way (its progress runs the event loop)
  QStringList waiting_;
  SpectrogramLayout pictureLayout_;
  std::string openedPath_;
  std::string openingPath_;  // the file of the open under way
  class CursorReadout* readout_ = nullptr;
  QMenu* recentMenu_ = nullptr;

  QPointer<frmViewer> viewer_;
  QPointer<class HelpWindow> help_;
  QAction* mnuOpen_ = nullptr;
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

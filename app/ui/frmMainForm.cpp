// The main window's form: its panels, labels, graph and menus as designed,
// and the routines that put values into them. What the window does (opening
// files, the menus' commands) is in frmMain.cpp.
#include <QAction>
#include <QChart>
#include <QChartView>
#include <QGroupBox>
#include <QLabel>
#include <QLineSeries>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QShortcut>
#include <QTimer>
#include <QValueAxis>

#include <algorithm>
#include <string>
#include <vector>

#include "analysis/CutoffDetection.h"
#include "present/VerdictTexts.h"
#include "ui/CursorReadout.h"
#include "ui/PictureBox.h"
#include "ui/StatusPanel.h"
#include "ui/TextFit.h"
#include "ui/VerdictMarks.h"
#include "ui/WindowPlacement.h"
#include "ui/frmAbout.h"
#include "ui/frmMain.h"

namespace sonavue {
namespace {

// The client area keeps this fixed design size: the window adds only the menu bar's height to it,
// and every widget below is placed in these coordinates.
constexpr int kClientWidth = 902;
constexpr int kClientHeight = 422;
// How far the labels whose text outgrows them may reach.
constexpr int kAxisLabelRoom = 46;    // the frequency axis labels, left of the picture
// The graph's range labels are designed 50 pixels wide, so this allows each of them 6 more pixels.
constexpr int kGraphLabelRoom = 56;   // the graph's range labels, beside "Frequency Range"
constexpr int kDurationRoom = 120;    // the duration, leftwards from the picture's right end
// The vitals box starts 16 pixels into a 409-pixel group box, so 385 pixels takes its right edge
// to 401, still inside the frame.
constexpr int kVitalsRoom = 385;      // the vitals box's lines and the timing line, to the frame's edge
constexpr int kVerdictRoom = 700;     // the verdict, centred between the two time labels
// The longest vitals list (an MP3 with its LAME tag) shows without scrolling.
constexpr int kVitalsLines = 10;
// vitalsadd only ever widens the box, so clearvals puts it back to this width before the next
// file's lines arrive.
constexpr int kVitalsDesignedWidth = 321;
// Makes a plain filled rectangle. It serves as a background, a 1-pixel line or a tick mark.
// Without setAutoFillBackground the Window colour set in the palette would never be painted. The
// parent widget owns the frame.
QFrame* addPanel(QWidget* parent, const char* name, QRect geometry, const QColor& colour) {
  auto* panel = new QFrame(parent);
  panel->setObjectName(name);
  panel->setGeometry(geometry);
  QPalette pal = panel->palette();
  pal.setColor(QPalette::Window, colour);
  panel->setPalette(pal);
  panel->setAutoFillBackground(true);
  return panel;
}

// Only the WindowText role changes, so any background colour already set in the widget's palette
// is kept.
void setTextColour(QWidget* widget, const QColor& colour) {
  QPalette pal = widget->palette();
  pal.setColor(QPalette::WindowText, colour);
  widget->setPalette(pal);
}

}  // namespace

// Builds the whole form, calls Form_Load, fixes the window's size and starts the one-shot start
// timer.
frmMain::frmMain(SettingsFile settingsFile, QStringList arguments, QWidget* parent)
    : QMainWindow(parent),
      settingsFile_(std::move(settingsFile)),
      picture_(0, 0, kPictureBackground),
      arguments_(std::move(arguments)) {
  setObjectName("frmMain");
  setWindowTitle("Sonavue");
  setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

  // Every panel is placed in this widget's coordinates. The menu bar sits outside it, above.
  auto* client = new QWidget(this);
  client->setObjectName("client");
  client->setFixedSize(kClientWidth, kClientHeight);
  setCentralWidget(client);

  // The spectrogram panel must exist before buildMenus, which connects the picture's signals.
  buildSpectrogramPanel(client);
  buildGraphPanel(client);
  buildVitals(client);
  // The status panel is created after the panels, so it stacks above them. frameon also raises it
  // each time it is shown.
  statusPanel_ = new StatusPanel(client, true);
  statusPanel_->move(304, 168);
  connect(statusPanel_, &StatusPanel::cancelClicked, this, &frmMain::cancelOpen);
  // Esc stops an open under way, as the panel's Cancel does.
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  escape->setObjectName("cancelKey");
  connect(escape, &QShortcut::activated, this, &frmMain::cancelOpen);
  buildMenus();

  // With a 1 ms interval, the first timeout can only come from the event loop, once this
  // constructor has returned and the window has been placed.
  startTimer_ = new QTimer(this);
  startTimer_->setObjectName("Timer1");
  startTimer_->setInterval(1);
  connect(startTimer_, &QTimer::timeout, this, &frmMain::Timer1_Timer);

  Form_Load();

  // This adds the menu bar's own height so that the client keeps its 902×422. For example, a
  // 22-pixel menu bar gives a 444-pixel window.
  setFixedSize(kClientWidth, kClientHeight + menuBar()->sizeHint().height());
  setAcceptDrops(true);
  centreOnScreen(*this);
  startTimer_->start();
}

// Creates a label and places it in design coordinates. Plain text format keeps characters such as
// "<" in file names from being read as markup. Then fitToText adjusts the label to its text.
QLabel* frmMain::addLabel(QWidget* parent, const char* name, const QString& text, QRect geometry,
                          Qt::Alignment alignment) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  designGeometry(*label, geometry);
  label->setAlignment(alignment);
  label->setTextFormat(Qt::PlainText);
  fitToText(*label);
  return label;
}

// The panel is black and 873×193. A white frame sits at (55,31), 802×130, and the picture sits one
// pixel inside it at (56,32), so the frame shows as a 1-pixel white border.
void frmMain::buildSpectrogramPanel(QWidget* client) {
  spectrogramPanel_ = addPanel(client, "Picture7", QRect(16, 16, 873, 193), Qt::black);
  pictureFrame_ = addPanel(spectrogramPanel_, "Picture8", QRect(55, 31, 802, 130), Qt::white);

  spectrogram_ = new PictureBox(picture_, spectrogramPanel_);
  spectrogram_->setHint("Open an audio file with File > Open File (Ctrl+O), or drop one here.\n"
                        "Options > Show verdict says whether it went through a lossy encoder.");
  spectrogram_->setObjectName("Picture1");
  spectrogram_->move(56, 32);

  // The caption and the red line are children of the picture, so their positions are in picture
  // rows. Both stay hidden until setcutoffmarker places them.
  cutoffCaption_ = addLabel(spectrogram_, "Label6(1)", "xxKHz", QRect(1, 57, 30, 13));
  QFont small = cutoffCaption_->font();
  small.setPixelSize(9);
  cutoffCaption_->setFont(small);
  // addLabel fitted the caption in the default font, so its geometry is reset and fitted again
  // once the 9-pixel font is set.
  designGeometry(*cutoffCaption_, QRect(1, 57, 30, 13));  // fitted again, in its own small font
  fitToText(*cutoffCaption_);
  setTextColour(cutoffCaption_, Qt::white);
  // A dark backing keeps the white caption readable on any picture.
  QPalette backing = cutoffCaption_->palette();
  backing.setColor(QPalette::Window, QColor(0, 0, 0, 180));
  cutoffCaption_->setPalette(backing);
  cutoffCaption_->setAutoFillBackground(true);
  cutoffCaption_->hide();
  // The cutoff line is one pixel high and spans the picture's width. setcutoffmarker moves it down
  // to the cutoff's row.
  cutoffLine_ = addPanel(spectrogram_, "Line13", QRect(0, 56, 801, 1), Qt::red);
  cutoffLine_->hide();

  // The lambda returns the label it was given, so each creation and colouring fits in one
  // assignment.
  const auto white = [](QLabel* l) {
    setTextColour(l, Qt::white);
    return l;
  };
  fileNameLabel_ = white(addLabel(spectrogramPanel_, "Label16", "", QRect(168, 8, 545, 17), Qt::AlignCenter));
  topFrequencyLabel_ = white(addLabel(spectrogramPanel_, "Label6(0)", "22KHz", QRect(5, 25, 41, 17), Qt::AlignRight | Qt::AlignVCenter));
  bottomFrequencyLabel_ = white(addLabel(spectrogramPanel_, "Label7", "0KHz", QRect(5, 152, 41, 17), Qt::AlignRight | Qt::AlignVCenter));
  startTimeLabel_ = white(addLabel(spectrogramPanel_, "Label9", "0:00", QRect(48, 168, 41, 17)));
  durationLabel_ = white(addLabel(spectrogramPanel_, "Label8", "0:00", QRect(824, 168, 41, 17), Qt::AlignRight | Qt::AlignVCenter));
  // Between the two time labels, where the design leaves the panel empty.
  verdictLabel_ = white(addLabel(spectrogramPanel_, "verdict", "", QRect(168, 168, 545, 17), Qt::AlignCenter));
  // The verdict stays hidden until showverdict fills it, and clearvals hides it again.
  verdictLabel_->hide();

  // Tick marks at the ends of the two axes.
  addPanel(spectrogramPanel_, "Line1", QRect(50, 31, 5, 1), Qt::white);
  addPanel(spectrogramPanel_, "Line2(0)", QRect(50, 160, 5, 1), Qt::white);
  addPanel(spectrogramPanel_, "Line3", QRect(55, 161, 1, 5), Qt::white);
  addPanel(spectrogramPanel_, "Line4", QRect(856, 161, 1, 5), Qt::white);
}

void frmMain::buildGraphPanel(QWidget* client) {
  auto* picture6 = new QFrame(client);
  picture6->setObjectName("Picture6");
  picture6->setGeometry(16, 224, 449, 183);
  picture6->setFrameStyle(QFrame::Panel | QFrame::Sunken);

  // These four strips fill the sunken frame around the chart. The top strip is 6 px, the right
  // strip 6 px, the left strip 14 px (for "dB") and the bottom strip 20 px (for the range labels).
  // The chart view at (16,8), 425×153, ends at 441 and 161, exactly where they begin.
  addPanel(picture6, "Picture4", QRect(2, 2, 445, 6), palette().color(QPalette::Window));
  addPanel(picture6, "Picture5", QRect(441, 8, 6, 173), palette().color(QPalette::Window));
  auto* picture2 = addPanel(picture6, "Picture2", QRect(2, 8, 14, 153), palette().color(QPalette::Window));
  // The strip beside the chart is narrow: the unit takes a font small enough for it.
  QLabel* unit = addLabel(picture2, "Label2", "dB", QRect(0, 0, 14, 17), Qt::AlignCenter);
  setFittedText(*unit, unit->text(), Anchor::Centre, unit->width());
  auto* picture3 = addPanel(picture6, "Picture3", QRect(16, 161, 425, 20), palette().color(QPalette::Window));
  addLabel(picture3, "Label3", "Frequency Range", QRect(60, 2, 305, 17), Qt::AlignCenter);
  graphHighLabel_ = addLabel(picture3, "Label4", "22KHz", QRect(4, 2, 50, 17));
  graphLowLabel_ = addLabel(picture3, "Label5", "11KHz", QRect(371, 2, 50, 17), Qt::AlignRight | Qt::AlignVCenter);

  // The chart takes ownership of the series and of the axes added to it, and the chart view takes
  // the chart.
  series_ = new QLineSeries();
  series_->setObjectName("series1");
  chart_ = new QChart();
  chart_->addSeries(series_);
  chart_->legend()->hide();
  chart_->setMargins(QMargins(0, 0, 0, 0));
  chart_->setBackgroundRoundness(0);
  axisX_ = new QValueAxis();
  // The X axis has no labels: the range labels in the strip below name its ends instead.
  axisX_->setLabelsVisible(false);
  auto* axisY = new QValueAxis();
  // The level axis is fixed at −100 to 0 dB. Only the X range changes, in setgraph.
  axisY->setRange(-100, 0);
  axisY->setLabelFormat("%d");
  QFont axisFont = axisY->labelsFont();
  axisFont.setPointSize(7);
  axisY->setLabelsFont(axisFont);
  chart_->addAxis(axisX_, Qt::AlignBottom);
  chart_->addAxis(axisY, Qt::AlignLeft);
  // The series is attached to the axes only after the chart holds both of them, so the points map
  // onto those axes.
  series_->attachAxis(axisX_);
  series_->attachAxis(axisY);
  auto* view = new QChartView(chart_, picture6);
  view->setObjectName("MSChart1");
  view->setGeometry(16, 8, 425, 153);
  view->setRenderHint(QPainter::Antialiasing);
  // This runs last, because followPalette walks chart_->axes() and the views showing the chart,
  // and both exist only from here on.
  followPalette();
}

void frmMain::followPalette() {
  // The chart draws in its own colours: those of the desktop's palette, so that a dark theme gets a dark graph.
  const QPalette colours = palette();
  chart_->setBackgroundBrush(colours.brush(QPalette::Base));
  // With the plot area's own background off, the chart's Base-coloured background shows behind the
  // line.
  chart_->setPlotAreaBackgroundVisible(false);
  for (QAbstractAxis* axis : chart_->axes()) {
    axis->setLabelsBrush(colours.brush(QPalette::Text));
    axis->setLinePen(QPen(colours.color(QPalette::Text)));
    axis->setGridLineColor(colours.color(QPalette::Mid));
  }
  // A chart that has not been put in a view has no scene, so there are no views to recolour.
  if (chart_->scene()) {
    for (QGraphicsView* view : chart_->scene()->views()) view->setBackgroundBrush(colours.brush(QPalette::Base));
  }
}

void frmMain::changeEvent(QEvent* event) {
  // The chart_ test keeps followPalette from running before buildGraphPanel has made the chart.
  // The event still goes on to QMainWindow.
  if (event->type() == QEvent::PaletteChange && chart_) followPalette();
  QMainWindow::changeEvent(event);
}

void frmMain::buildVitals(QWidget* client) {
  vitalsFrame_ = new QGroupBox("Vitals", client);
  vitalsFrame_->setObjectName("Frame1");
  vitalsFrame_->setGeometry(480, 216, 409, 192);

  vitals_ = new QPlainTextEdit(vitalsFrame_);
  vitals_->setObjectName("vitals");
  // The box is 145 pixels high. fontForLines picks a font so that kVitalsLines lines fit in that
  // height less the padding. With, for example, a 1-pixel frame and a 4-pixel document margin, the
  // padding is 2+8+2 = 12, which leaves 133 pixels for ten lines.
  vitals_->setGeometry(16, 24, kVitalsDesignedWidth, 145);
  vitals_->setReadOnly(true);
  vitals_->setLineWrapMode(QPlainTextEdit::NoWrap);
  // The read-only box is painted in the window's colour instead of the Base colour used for input
  // fields.
  vitals_->viewport()->setBackgroundRole(QPalette::Window);
  const int padding = 2 * vitals_->frameWidth() + 2 * static_cast<int>(vitals_->document()->documentMargin()) + 2;
  vitals_->setFont(fontForLines(vitals_->font(), kVitalsLines, vitals_->height(), padding));

  // The timing line sits just below the box. settiming lets it grow to kVitalsRoom.
  timingLabel_ = addLabel(vitalsFrame_, "Label17", "", QRect(16, 168, 329, 17));
}

QAction* frmMain::addMenuItem(QMenu* menu, const char* name, const QString& caption) {
  // A "-" caption gives a separator, which still gets the object name.
  QAction* action = caption == "-" ? menu->addSeparator() : menu->addAction(caption);
  action->setObjectName(name);
  return action;
}

void frmMain::buildMenus() {
  // The designed captions; the "&" only underlines the letter Alt opens the menu with.
  QMenu* file = menuBar()->addMenu("&File");
  file->setObjectName("mnuFile");
  mnuOpen_ = addMenuItem(file, "mnuOpen", "Open File");
  mnuOpen_->setShortcut(QKeySequence::Open);
  mnuOpenFolder_ = addMenuItem(file, "mnuOpenFolder", "Open Folder...");
  mnuOpenFolder_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O));
  mnuSave_ = addMenuItem(file, "mnuSave", "Save Spectrogram");
  mnuSave_->setShortcut(QKeySequence::Save);
  // Save stays disabled until setcutoffmarker has marked a picture as analysed and frameoff
  // enables it.
  mnuSave_->setEnabled(false);
  // Added to the design: files waiting to be opened, and the files opened last.
  mnuNext_ = addMenuItem(file, "mnuNext", "Next File");
  mnuNext_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_PageDown));
  // Next File stays disabled until showWaiting finds files waiting.
  mnuNext_->setEnabled(false);
  recentMenu_ = file->addMenu("Recent Files");
  recentMenu_->setObjectName("mnuRecent");
  recentFoldersMenu_ = file->addMenu("Recent Folders");
  recentFoldersMenu_->setObjectName("mnuRecentFolders");
  addMenuItem(file, "mnuSpacer", "-");
  mnuExit_ = addMenuItem(file, "mnuExit", "Exit");
  mnuExit_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));

  QMenu* options = menuBar()->addMenu("&Options");
  options->setObjectName("mnuOptions");
  mnuCutoff_ = addMenuItem(options, "mnuCutoff", "Show Frequency Cutoff");
  mnuCutoff_->setCheckable(true);
  mnuCutoff_->setEnabled(false);
  mnuVerdict_ = addMenuItem(options, "mnuVerdict", "Show verdict");
  mnuVerdict_->setCheckable(true);
  addMenuItem(options, "mnuSpacer3", "-");
  mnuPrefs_ = addMenuItem(options, "mnuPrefs", "Preferences");
  mnuPrefs_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));

  QMenu* help = menuBar()->addMenu("&Help");
  help->setObjectName("mnuHelp");
  mnuGuide_ = addMenuItem(help, "mnuGuide", "Sonavue Help");
  mnuGuide_->setShortcut(QKeySequence(Qt::Key_F1));
  // Only a project with a web page has the item.
  mnuSite_ = addMenuItem(help, "mnuSite", "Sonavue Website");
  mnuSite_->setVisible(*kWebSite != '\0');
  addMenuItem(help, "mnuSpacer2", "-");
  mnuAbout_ = addMenuItem(help, "mnuAbout", "About Sonavue");

  connect(mnuOpen_, &QAction::triggered, this, &frmMain::mnuOpen_Click);
  connect(mnuOpenFolder_, &QAction::triggered, this, &frmMain::mnuOpenFolder_Click);
  connect(mnuNext_, &QAction::triggered, this, &frmMain::mnuNext_Click);
  // Both submenus are rebuilt by the same slot each time either of them is about to open.
  connect(recentMenu_, &QMenu::aboutToShow, this, &frmMain::fillRecentMenu);
  connect(recentFoldersMenu_, &QMenu::aboutToShow, this, &frmMain::fillRecentMenu);
  connect(mnuExit_, &QAction::triggered, this, &frmMain::mnuExit_Click);
  connect(mnuCutoff_, &QAction::triggered, this, &frmMain::mnuCutoff_Click);
  connect(mnuVerdict_, &QAction::triggered, this, &frmMain::mnuVerdict_Click);
  connect(mnuSave_, &QAction::triggered, this, &frmMain::mnuSave_Click);
  connect(mnuPrefs_, &QAction::triggered, this, &frmMain::mnuPrefs_Click);
  connect(mnuGuide_, &QAction::triggered, this, &frmMain::mnuGuide_Click);
  connect(mnuSite_, &QAction::triggered, this, &frmMain::mnuSite_Click);
  connect(mnuAbout_, &QAction::triggered, this, &frmMain::mnuAbout_Click);
  connect(spectrogram_, &PictureBox::doubleClicked, this, &frmMain::Picture1_DblClick);
  // With a custom policy, a right-click on the picture emits customContextMenuRequested for
  // showPictureMenu instead of getting Qt's default handling.
  spectrogram_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(spectrogram_, &PictureBox::customContextMenuRequested, this, &frmMain::showPictureMenu);
  // Window-wide; a text box with a selection keeps Ctrl+C for it.
  auto* copy = new QAction(this);
  copy->setShortcut(QKeySequence::Copy);
  connect(copy, &QAction::triggered, this, &frmMain::copyReport);
  // The action belongs to no menu, so it must be added to the window for its shortcut to fire.
  addAction(copy);
  connect(spectrogram_, &PictureBox::hovered, this, &frmMain::showReadout);
  // Leaving the picture hides the cursor readout that showReadout displayed.
  connect(spectrogram_, &PictureBox::left, this, [this] { readout_->hide(); });
}

// Shows the status panel with the given text and disables everything that could start another open
// or change the settings during one. Exit and the Options checkboxes stay enabled.
void frmMain::frameon(const std::string& text) {
  // The enabled state of Open marks a run as under way. Repeated calls only update the text, and
  // frameoff restores the menus only if they were disabled here.
  if (mnuOpen_->isEnabled()) {
    mnuOpen_->setEnabled(false);
    mnuSave_->setEnabled(false);
    mnuPrefs_->setEnabled(false);
    mnuNext_->setEnabled(false);
    recentMenu_->setEnabled(false);
    recentFoldersMenu_->setEnabled(false);
  }
  statusPanel_->show();
  statusPanel_->raise();
  statusPanel_->statusText()->setText(QString::fromStdString(text));
}

// Hides the panel and zeroes its bar and text, so the next frameon starts from nothing.
void frmMain::frameoff() {
  statusPanel_->hide();
  statusPanel_->progressBar()->setValue(0);
  statusPanel_->statusText()->setText(QString());
  if (!mnuOpen_->isEnabled()) {
    mnuOpen_->setEnabled(true);
    // Only a finished picture can be saved: after a failed open there is none.
    mnuSave_->setEnabled(analysed_);
    mnuPrefs_->setEnabled(true);
    // An empty recent list leaves its submenu disabled.
    recentMenu_->setEnabled(!recentMenu_->isEmpty());
    recentFoldersMenu_->setEnabled(!recentFoldersMenu_->isEmpty());
    // showWaiting enables Next File only when files are waiting, nothing is opening and Open is
    // enabled. It is therefore called after Open has been re-enabled just above.
    showWaiting();
  }
}

// The value goes to the bar unchanged.
void frmMain::setprogress(int percent) { statusPanel_->progressBar()->setValue(percent); }

// Returns the window to its empty state: no title suffix, graph, picture, markers, verdict,
// vitals, timing, file name or duration. The frequency and graph range labels keep their last
// text.
void frmMain::clearvals() {
  setWindowTitle("Sonavue");
  mnuSave_->setEnabled(false);  // the picture is gone: nothing to save until the next one
  series_->setVisible(false);
  // Clearing the buffer does not repaint the picture, so update() is needed.
  spectrogram_->buffer().Clear();
  spectrogram_->update();
  cutoffCaption_->hide();
  cutoffLine_->hide();
  mnuCutoff_->setEnabled(false);
  analysed_ = false;
  readout_->hide();
  verdictLabel_->hide();
  verdictMarks_->hide();
  vitals_->clear();
  // Only the width changes; the designed height of 145 stays.
  vitals_->resize(kVitalsDesignedWidth, vitals_->height());
  setFittedText(*timingLabel_, QString(), Anchor::Left, kVitalsRoom);
  setElidedText(*fileNameLabel_, QString());
  setFittedText(*durationLabel_, "0:00", Anchor::Right, kDurationRoom);
}

// Appends one line to the vitals box, widening the box to fit the line if needed.
void frmMain::vitalsadd(const std::string& line) {
  const QString text = QString::fromStdString(line);
  // A long line widens the box towards the frame's edge.
  const int needed = vitals_->fontMetrics().horizontalAdvance(text) + 2 * vitals_->frameWidth() +
                     2 * static_cast<int>(vitals_->document()->documentMargin()) + 4;
  // For example, with a 1-pixel frame and a 4-pixel margin, a 350-pixel line needs 350+2+8+4 =
  // 364, so the box grows from 321 to 364. A 400-pixel line is capped at 385 and scrolls, since
  // lines do not wrap.
  if (needed > vitals_->width()) vitals_->resize(std::min(needed, kVitalsRoom), vitals_->height());
  // The first line is set without a leading newline. An empty first line leaves the box empty, so
  // the next line also starts without one.
  if (vitals_->toPlainText().isEmpty()) {
    vitals_->setPlainText(text);
  } else {
    // Each call rewrites the whole text with the new line joined after a newline.
    vitals_->setPlainText(vitals_->toPlainText() + "\n" + text);
  }
}

// Each label gets the anchor its design alignment implies and its own room. The file name is
// elided rather than widened. A Label value with no case here changes nothing.
void frmMain::setlabel(Label label, const std::string& text) {
  const QString t = QString::fromStdString(text);
  switch (label) {
    case Label::GraphHigh: setFittedText(*graphHighLabel_, t, Anchor::Left, kGraphLabelRoom); break;
    case Label::GraphLow: setFittedText(*graphLowLabel_, t, Anchor::Right, kGraphLabelRoom); break;
    case Label::TopFrequency: setFittedText(*topFrequencyLabel_, t, Anchor::Right, kAxisLabelRoom); break;
    case Label::Duration: setFittedText(*durationLabel_, t, Anchor::Right, kDurationRoom); break;
    case Label::FileName: setElidedText(*fileNameLabel_, t); break;
  }
}

void frmMain::setgraph(const std::vector<double>& rowlevel) {
  QList<QPointF> points;
  points.reserve(static_cast<qsizetype>(rowlevel.size()));
  // Points are numbered from 1. For example, three levels give (1,a), (2,b) and (3,c), with the
  // axis running from 1 to 3.
  for (std::size_t i = 0; i < rowlevel.size(); ++i) points.append(QPointF(static_cast<double>(i + 1), rowlevel[i]));
  series_->replace(points);
  // Zero or one level still gives the axis a range of 1 to 2, so its minimum and maximum never
  // coincide.
  axisX_->setRange(1, std::max<double>(2, static_cast<double>(rowlevel.size())));
  series_->setVisible(true);
}

// Places the caption at the left edge at captionTop and the red line at marker.row. The menu item
// is enabled even when marker.visible hides both.
void frmMain::setcutoffmarker(const CutoffMarker& marker) {
  cutoffCaption_->move(1, marker.captionTop);
  cutoffCaption_->setText(QString::fromStdString(marker.caption));
  // As wide as its text needs, from its designed 30 pixels up.
  cutoffCaption_->resize(std::max(30, cutoffCaption_->sizeHint().width()), 13);
  cutoffLine_->move(0, marker.row);
  mnuCutoff_->setEnabled(true);
  // This is what later lets frameoff enable Save.
  analysed_ = true;
  cutoffCaption_->setVisible(marker.visible);
  cutoffLine_->setVisible(marker.visible);
}

// The timing line starts at the box's left edge and may reach the frame's edge.
void frmMain::settiming(const std::string& text) {
  setFittedText(*timingLabel_, QString::fromStdString(text), Anchor::Left, kVitalsRoom);
}

// The label shows the headline, and its tooltip adds the reasons. verdictMarks_ gets the file's
// length, its top frequency and the red marker's frequency.
void frmMain::showverdict(const Verdict& verdict) {
  const QString headline = "Verdict: " + QString::fromStdString(verdictHeadline(verdict));
  setFittedText(*verdictLabel_, headline, Anchor::Centre, kVerdictRoom);
  QStringList reasons;
  for (const std::string& reason : reasonTexts(verdict)) reasons << QString::fromStdString(reason);
  const DecodedAudio* audio = shown_ ? &shown_->audio : nullptr;
  // The length is samples over rate. For example, 441000 samples at 44100 Hz give 10 s. Without a
  // shown file or with a zero rate it is 0, which avoids dividing by zero.
  const double seconds =
      audio && audio->samplerate > 0 ? static_cast<double>(audio->samplecount) / audio->samplerate : 0;
  // The marker is converted from kHz to Hz and is 0 when there is no analysis.
  const double markerHz = shown_ && shown_->analysis && audio ? cutoffKiloHertz(shown_->analysis->cutoff, audio->samplerate) * 1000 : 0;
  // Half the sample rate is the picture's top frequency. For example, 44100 Hz gives 22050.
  verdictMarks_->setVerdict(verdict, seconds, audio ? audio->samplerate / 2.0 : 0, markerHz);
  // The extra reason is added only when the marks draw a cutoff of their own beside the red
  // marker. For example, a marker at 16000 Hz reads "16.0 kHz".
  if (verdictMarks_->showsOwnCutoff()) {
    // Two cutoffs on one picture: which is which.
    reasons << QString("The dashed line (%1 kHz) is the verdict's cutoff, from finer spectra of the segments; the red "
                       "marker (%2 kHz) is where the picture's graph falls.")
                   .arg(verdict.cutoffHz / 1000, 0, 'f', 1)
                   .arg(markerHz / 1000, 0, 'f', 1);
  }
  verdictLabel_->setToolTip(headline + "\n" + reasons.join('\n'));
  verdictLabel_->show();
  verdictMarks_->show();
  // Raised so the marks stay above their sibling widgets.
  verdictMarks_->raise();
}

}  // namespace sonavue

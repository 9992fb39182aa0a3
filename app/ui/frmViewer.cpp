/*
 * Shows decoded audio as a spectrogram as wide as the screen, computed off the GUI thread. paint
 * stores the request, shows the window and starts polling. Once the window is framed,
 * placeAndCompute sizes the window and the picture to the screen and starts a BackgroundWork,
 * whose progress drives the status bar. When the work finishes, computed paints the levels into
 * buffer_ and hands the image to the zoomable view. The view's viewChanged then keeps the scales
 * and the log-frequency action in step through followView.
 */
#include "ui/frmViewer.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QMimeData>
#include <QProgressBar>
#include <QScreen>
#include <QWindow>

#include "analysis/ColourMap.h"
#include "analysis/Spectrogram.h"
#include "core/Progress.h"
#include "ui/BackgroundWork.h"
#include "export/PictureFile.h"
#include "ui/PictureBox.h"
#include "ui/SpectrogramView.h"
#include "ui/StatusPanel.h"
#include "ui/ViewerScales.h"

namespace sonavue {
namespace {

constexpr int kDesignWidth = 1595;
constexpr int kDesignHeight = 516;
// The picture and the view are kFrameLength / 2 = 512 pixels high.
constexpr int kFrameLength = 1024;
// With polls every 10 ms, there are about 100 checks before the window is placed without waiting
// any longer for its frame.
constexpr int kFramingWaitMs = 1000;
constexpr int kFramingPollMs = 10;

// Only local-file URLs count; an empty result makes both drag handlers refuse the drop.
QStringList localFiles(const QMimeData& data) {
  QStringList files;
  for (const QUrl& url : data.urls()) {
    if (url.isLocalFile()) files << url.toLocalFile();
  }
  return files;
}

}  // namespace

frmViewer::frmViewer(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      buffer_(0, 0, rgb(21, 21, 21)) {
  setObjectName("frmViewer");
  setWindowTitle("Sonavue");
  setAttribute(Qt::WA_DeleteOnClose);
  setAcceptDrops(true);
  // This is a first size only; placeAndCompute replaces the width with the screen's.
  resize(kDesignWidth, kDesignHeight + kTimeScaleHeight);
  picture_ = new PictureBox(buffer_, this);
  picture_->setObjectName("Picture1");
  picture_->setBorder(kBorder);
  picture_->setGeometry(-8, 0, 1593, kDesignHeight);
  // The view lives inside the picture and stays hidden until a computed picture exists; the
  // frequency scale is its child and overlays it.
  view_ = new SpectrogramView(picture_);
  view_->hide();
  frequencyScale_ = new FrequencyScale(view_);
  timeScale_ = new TimeScale(this);
  timeScale_->setGeometry(0, kDesignHeight, width(), kTimeScaleHeight);
  statusPanel_ = new StatusPanel(this);
  statusPanel_->move(680, 224);
  connect(view_, &SpectrogramView::viewChanged, this, &frmViewer::followView);
  connect(&framing_, &QTimer::timeout, this, &frmViewer::placeAndCompute);

  // The keys, shown in the menu the right mouse button opens.
  setContextMenuPolicy(Qt::ActionsContextMenu);
  QAction* zoomIn = addKeyAction("actZoomIn", "Zoom In", QKeySequence(Qt::Key_Plus));
  zoomIn->setShortcuts({QKeySequence(Qt::Key_Plus), QKeySequence(Qt::Key_Equal)});  // "=" is "+" without Shift
  // Zooming by key anchors on the view's middle column.
  connect(zoomIn, &QAction::triggered, this, [this] { view_->zoomAt(1, view_->width() / 2); });
  connect(addKeyAction("actZoomOut", "Zoom Out", QKeySequence(Qt::Key_Minus)), &QAction::triggered, this,
          [this] { view_->zoomAt(-1, view_->width() / 2); });
  connect(addKeyAction("actWholeFile", "Whole File", QKeySequence(Qt::Key_Home)), &QAction::triggered, this,
          [this] { view_->zoomAt(-view_->level(), 0); });
  logFrequency_ = addKeyAction("actLogFrequency", "Log Frequency Scale", QKeySequence(Qt::Key_L));
  logFrequency_->setCheckable(true);
  connect(logFrequency_, &QAction::toggled, view_, &SpectrogramView::setLogFrequency);
  // QAction emits toggled only when its checked state changes, so setting it to the state it
  // already has sends nothing to the view or the main window.
  connect(logFrequency_, &QAction::toggled, this, &frmViewer::logFrequencyChosen);
  connect(addKeyAction("actCloseViewer", "Close", QKeySequence(Qt::Key_Escape)), &QAction::triggered, this,
          &QWidget::close);
}

frmViewer::~frmViewer() = default;

// Under ActionsContextMenu each action added to the window is both a shortcut and an item of the
// right-click menu.
QAction* frmViewer::addKeyAction(const char* name, const QString& caption, const QKeySequence& key) {
  auto* action = new QAction(caption, this);
  action->setObjectName(name);
  action->setShortcut(key);
  addAction(action);
  return action;
}

void frmViewer::paint(std::shared_ptr<const DecodedAudio> audio, const Palette& palette, bool threading,
                      const QString& fileName) {
  work_.reset();  // a picture still being computed is not wanted any more
  request_ = {std::move(audio), palette, threading};
  setWindowTitle(fileName.isEmpty() ? QString("Sonavue") : "Sonavue - " + fileName);
  view_->hide();
  show();
  // The window with its frame is as wide as the screen: the frame the window
  // manager draws comes off the client area. An X window manager frames the
  // window a moment after it shows: its margins are waited for (briefly).
  framingFor_.start();
  framing_.start(kFramingPollMs);
  // This immediate call lets platforms other than X proceed at once; on X the timer repeats the
  // check.
  placeAndCompute();
}

void frmViewer::placeAndCompute() {
  // The window counts as ready on any platform but xcb, without a native window, once frame
  // margins appear, or after a second of waiting.
  const bool framed = QGuiApplication::platformName() != "xcb" || !windowHandle() ||
                      !windowHandle()->frameMargins().isNull() || framingFor_.elapsed() >= kFramingWaitMs;
  // Returning here keeps the timer running, so the check happens again on the next poll.
  if (!framed) return;
  framing_.stop();
  const QScreen* screen = QGuiApplication::primaryScreen();
  const QRect area = screen ? screen->geometry() : QRect(0, 0, kDesignWidth, 768);
  const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
  // For a 1920-pixel screen with 4-pixel side frames, the client area is 1912 wide and 516 + 22 =
  // 538 high.
  setFixedSize(area.width() - frame.left() - frame.right(), kDesignHeight + kTimeScaleHeight);
  // The picture starts 8 pixels left of the client area and is 10 pixels wider than the window.
  picture_->setGeometry(-8, 0, width() + 10, kDesignHeight);
  // For that window, the picture is 1922 wide and has 1918 inner columns, the width handed to the
  // computation.
  const int innerWidth = picture_->width() - 2 * kBorder;
  picture_->resizePicture(innerWidth, kFrameLength / 2);
  picture_->setGeometry(-8, 0, width() + 10, kDesignHeight);
  timeScale_->setGeometry(0, kDesignHeight, width(), kTimeScaleHeight);
  // The window goes to the left edge and is centred vertically: a 1080-high screen puts y at 540 -
  // 269 = 271.
  move(0, area.height() / 2 - height() / 2);

  statusPanel_->move(width() / 2 - statusPanel_->width() / 2, statusPanel_->y());
  statusPanel_->show();
  statusPanel_->statusText()->setText("Analyzing WAV file...");
  statusPanel_->progressBar()->setValue(0);
  statusPanel_->raise();
  // The worker fills this result and the finished handler reads it, after the work object has been
  // released.
  auto spectrogram = std::make_shared<Spectrogram>();
  work_ = std::make_unique<BackgroundWork>(
      [request = request_, innerWidth, spectrogram](BackgroundWork&, Progress& progress) {
        *spectrogram = computeSpectrogram(request.audio->samples, request.audio->samplecount, kFrameLength,
                                          innerWidth, request.threading, progress);
      });
  connect(work_.get(), &BackgroundWork::progressed, statusPanel_->progressBar(), &QProgressBar::setValue);
  connect(work_.get(), &BackgroundWork::finished, this, [this, spectrogram] {
    // release makes work_ null at once, so painting() reports done, while deleteLater keeps the
    // object alive until its own signal has returned.
    work_.release()->deleteLater();
    computed(*spectrogram);
  });
}

void frmViewer::computed(const Spectrogram& spectrogram) {
  // A cancelled result leaves the status panel up and the view hidden.
  if (spectrogram.cancelled) return;
  paintLevels(spectrogram.levels, request_.palette, buffer_);
  picture_->update();
  statusPanel_->hide();
  // The first view is the picture just painted; zooming starts from it.
  const int innerWidth = picture_->width() - 2 * kBorder;
  // The view covers the picture's inner area, inside its 2-pixel border.
  view_->setGeometry(kBorder, kBorder, innerWidth, kFrameLength / 2);
  frequencyScale_->setGeometry(view_->rect());
  view_->display(imageOf(buffer_), QColor(qtColour(buffer_.background())), request_.audio, request_.palette,
                 kFrameLength, spectrogram.layout.hop, spectrogram.layout.ncols);
  view_->show();
}

void frmViewer::setLogFrequency(bool logarithmic) { logFrequency_->setChecked(logarithmic); }

void frmViewer::followView() {
  frequencyScale_->setAxis(view_->frequencyAxis());
  logFrequency_->setChecked(view_->logFrequency());
  // The picture's column 0 is two pixels (the border) right of its left edge, 8 left of the window's.
  timeScale_->setAxis(view_->timeAxis(), picture_->x() + kBorder, view_->width());
}

void frmViewer::dragEnterEvent(QDragEnterEvent* event) {
  // The drag is taken only when it carries at least one local file.
  if (!localFiles(*event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void frmViewer::dropEvent(QDropEvent* event) {
  const QStringList files = localFiles(*event->mimeData());
  if (files.isEmpty()) return;
  event->acceptProposedAction();
  // After the drop has finished: the file manager waits for it, the open may take a while.
  QMetaObject::invokeMethod(this, [this, files] { emit filesDropped(files); }, Qt::QueuedConnection);
}


}  // namespace sonavue

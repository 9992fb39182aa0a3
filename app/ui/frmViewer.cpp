#include "ui/frmViewer.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QWindow>

#include "analysis/Spectrogram.h"
#include "core/AppState.h"
#include "ui/PictureBox.h"
#include "ui/StatusPanel.h"

namespace sonavue {
namespace {

constexpr int kDesignWidth = 1595;
constexpr int kDesignHeight = 516;
constexpr int kFrameLength = 1024;

}  // namespace

frmViewer::frmViewer(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      buffer_(0, 0, rgb(21, 21, 21)) {
  setObjectName("frmViewer");
  setWindowTitle("Sonavue");
  setAttribute(Qt::WA_DeleteOnClose);
  resize(kDesignWidth, kDesignHeight);
  picture_ = new PictureBox(buffer_, this);
  picture_->setObjectName("Picture1");
  picture_->setBorder(kBorder);
  picture_->setGeometry(-8, 0, 1593, kDesignHeight);
  statusPanel_ = new StatusPanel(this);
  statusPanel_->move(680, 224);
}

void frmViewer::paint(const AppState& state) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  const QRect area = screen ? screen->geometry() : QRect(0, 0, kDesignWidth, 768);
  show();
  yield();
  // The window with its frame is as wide as the screen: the frame the window
  // manager draws (known once shown) comes off the client area.
  const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
  setFixedSize(area.width() - frame.left() - frame.right(), kDesignHeight);
  // The picture starts 8 pixels left of the client area and is 10 pixels wider than the window.
  picture_->setGeometry(-8, 0, width() + 10, kDesignHeight);
  const int innerWidth = picture_->width() - 2 * kBorder;
  picture_->resizePicture(innerWidth, kFrameLength / 2);
  picture_->setGeometry(-8, 0, width() + 10, kDesignHeight);
  move(0, area.height() / 2 - height() / 2);

  statusPanel_->move(width() / 2 - statusPanel_->width() / 2, statusPanel_->y());
  statusPanel_->show();
  statusPanel_->statusText()->setText("Analyzing WAV file...");
  statusPanel_->raise();
  yield();
  MkSpec(buffer_, kFrameLength, innerWidth, state.audio.samples, state.audio.samplecount, state.palette,
         state.threading == 1, *this);
  statusPanel_->statusText()->setText("Clearing Up...");
  yield();
  statusPanel_->hide();
}

void frmViewer::setprogress(int percent) { statusPanel_->progressBar()->setValue(percent); }

void frmViewer::yield() { QCoreApplication::processEvents(); }

void frmViewer::refreshpicture() { picture_->update(); }

}  // namespace sonavue

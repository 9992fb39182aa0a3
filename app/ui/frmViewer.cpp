#include "ui/frmViewer.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QWindow>

#include "analysis/Spectrogram.h"
#include "pipeline/AppState.h"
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
  picture1_ = new PictureBox(buffer_, this);
  picture1_->setObjectName("Picture1");
  picture1_->setBorder(kBorder);
  picture1_->setGeometry(-8, 0, 1593, kDesignHeight);
  frame3_ = new StatusPanel(this);
  frame3_->move(680, 224);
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
  picture1_->setGeometry(-8, 0, width() + 10, kDesignHeight);
  const int innerWidth = picture1_->width() - 2 * kBorder;
  picture1_->resizePicture(innerWidth, kFrameLength / 2);
  picture1_->setGeometry(-8, 0, width() + 10, kDesignHeight);
  move(0, area.height() / 2 - height() / 2);

  frame3_->move(width() / 2 - frame3_->width() / 2, frame3_->y());
  frame3_->show();
  frame3_->lblStatus()->setText("Analyzing WAV file...");
  frame3_->raise();
  yield();
  MkSpec(buffer_, kFrameLength, innerWidth, state.audio.samples, state.audio.samplecount, state.palette,
         state.threading == 1, *this);
  frame3_->lblStatus()->setText("Clearing Up...");
  yield();
  frame3_->hide();
}

void frmViewer::setprogress(int percent) { frame3_->ProgressBar1()->setValue(percent); }

void frmViewer::yield() { QCoreApplication::processEvents(); }

void frmViewer::refreshpicture() { picture1_->update(); }

}  // namespace sonavue

/*
 * Lays out the status panel at fixed designed positions, with an optional strip below for the
 * file's name and Cancel. The name label's text is kept shortened to fit beside a "+N" count of
 * waiting files. The panel starts hidden.
 */
#include "ui/StatusPanel.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>

namespace sonavue {
namespace {

// The designed panel, and the strip added under it for the file and Cancel.
constexpr int kWidth = 321;
constexpr int kDesignedHeight = 89;
constexpr int kCancelStrip = 36;

}  // namespace

StatusPanel::StatusPanel(QWidget* parent, bool cancellable) : QFrame(parent) {
  setObjectName("Frame3");
  // 89 pixels high, or 125 with the Cancel strip.
  resize(kWidth, kDesignedHeight + (cancellable ? kCancelStrip : 0));
  setFrameStyle(QFrame::Panel | QFrame::Raised);
  setLineWidth(2);
  setAutoFillBackground(true);

  statusText_ = new QLabel("Loading WAV file...", this);
  statusText_->setObjectName("lblStatus");
  statusText_->setGeometry(24, 16, 281, 33);
  statusText_->setFont(QFont("Verdana"));

  progressBar_ = new QProgressBar(this);
  progressBar_->setObjectName("ProgressBar1");
  progressBar_->setGeometry(24, 48, 273, 25);
  progressBar_->setRange(0, 100);
  progressBar_->setValue(0);
  progressBar_->setTextVisible(false);

  if (cancellable) {
    cancel_ = new QPushButton("Cancel", this);
    cancel_->setObjectName("cancelButton");
    cancel_->setToolTip("Stop opening this file (Esc)");
    // The button is at least 80 wide, more when its text needs it, and its right edge lines up
    // with the bar's at 297.
    const int buttonWidth = std::max(80, cancel_->sizeHint().width());
    cancel_->setGeometry(24 + 273 - buttonWidth, 82, buttonWidth, 27);
    fileName_ = new QLabel(this);
    fileName_->setObjectName("fileName");
    fileName_->setTextFormat(Qt::PlainText);
    // The name fills the rest of the strip, 8 pixels left of the button.
    fileName_->setGeometry(24, 82, 273 - buttonWidth - 8, 27);
    connect(cancel_, &QPushButton::clicked, this, &StatusPanel::cancelClicked);
  }
  hide();
}

void StatusPanel::setFileName(const QString& name) {
  name_ = name;
  // A new file starts with nobody waiting.
  waiting_ = 0;
  setWaiting(0);
}

void StatusPanel::setWaiting(int files) {
  // Without the Cancel strip there is no name label and the count is not kept.
  if (!fileName_) return;
  waiting_ = files;
  const QString more = files > 0 ? QString(" +%1").arg(files) : QString();
  const QFontMetrics metrics = fileName_->fontMetrics();
  // Only the name is shortened, leaving room for the suffix: a label 180 wide with a " +2" 20 wide
  // gives the name 160 pixels.
  fileName_->setText(metrics.elidedText(name_, Qt::ElideMiddle, fileName_->width() - metrics.horizontalAdvance(more)) + more);
  fileName_->setToolTip(files > 0 ? QString("%1\n%2 more waiting: File > Next File opens them in turn").arg(name_).arg(files)
                                  : name_);
}

}  // namespace sonavue

#include "ui/StatusPanel.h"

#include <QLabel>
#include <QProgressBar>

namespace sonavue {

StatusPanel::StatusPanel(QWidget* parent) : QFrame(parent) {
  setObjectName("Frame3");
  resize(321, 89);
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
  hide();
}

}  // namespace sonavue

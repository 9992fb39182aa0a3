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

  lblStatus_ = new QLabel("Loading WAV file...", this);
  lblStatus_->setObjectName("lblStatus");
  lblStatus_->setGeometry(24, 16, 281, 33);
  lblStatus_->setFont(QFont("Verdana"));

  progressBar1_ = new QProgressBar(this);
  progressBar1_->setObjectName("ProgressBar1");
  progressBar1_->setGeometry(24, 48, 273, 25);
  progressBar1_->setRange(0, 100);
  progressBar1_->setValue(0);
  progressBar1_->setTextVisible(false);
  hide();
}

}  // namespace sonavue

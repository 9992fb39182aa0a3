#pragma once
// The status panel shown while long work runs: a text, a progress bar and a
// raised edge around them.
#include <QFrame>

class QLabel;
class QProgressBar;

namespace sonavue {

class StatusPanel : public QFrame {
  Q_OBJECT
 public:
  explicit StatusPanel(QWidget* parent);

  QLabel* lblStatus() const { return lblStatus_; }
  QProgressBar* ProgressBar1() const { return progressBar1_; }

 private:
  QLabel* lblStatus_;
  QProgressBar* progressBar1_;
};

}  // namespace sonavue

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

  QLabel* statusText() const { return statusText_; }
  QProgressBar* progressBar() const { return progressBar_; }

 private:
  QLabel* statusText_;         // lblStatus
  QProgressBar* progressBar_;  // ProgressBar1
};

}  // namespace sonavue

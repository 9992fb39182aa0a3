#pragma once
// The status panel shown while long work runs: a text, a progress bar and a
// raised edge around them; for an open, also the file's name and Cancel.
#include <QFrame>
#include <QString>

class QLabel;
class QProgressBar;
class QPushButton;

namespace sonavue {

class StatusPanel : public QFrame {
  Q_OBJECT
 public:
  // `cancellable`: with the file's name and a Cancel button under the bar.
  explicit StatusPanel(QWidget* parent, bool cancellable = false);

  QLabel* statusText() const { return statusText_; }
  QProgressBar* progressBar() const { return progressBar_; }
  QLabel* fileName() const { return fileName_; }
  QPushButton* cancelButton() const { return cancel_; }
  // The name of the file being opened, shortened in the middle when it is long.
  void setFileName(const QString& name);
  // Files handed over during the open wait their turn: "+2" after the name, said in full in its tooltip.
  void setWaiting(int files);

 signals:
  void cancelClicked();

 private:
  QLabel* statusText_;         // lblStatus
  QProgressBar* progressBar_;  // ProgressBar1
  QLabel* fileName_ = nullptr;
  QString name_;
  int waiting_ = 0;
  QPushButton* cancel_ = nullptr;
};

}  // namespace sonavue

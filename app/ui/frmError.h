#pragma once
// The error dialog: an icon, a bold title, the message and "OK". Modal.
#include <QDialog>

#include <string>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace sonavue {

class frmError : public QDialog {
  Q_OBJECT
 public:
  frmError(const QString& title, const QString& message, int icon, QWidget* parent);

 private:
  void fitToMessage(const QString& message);

  QLabel* icon_;                 // Picture1
  QLabel* title_;                // e_title
  QPlainTextEdit* description_;  // e_desc
  QPushButton* ok_;              // Command1
};

// Shows the message modally and returns when the user has closed it. Every
// "#" in the message is a line break.
void showErrorDialog(QWidget* parent, const std::string& title, const std::string& message, int icon);

}  // namespace sonavue

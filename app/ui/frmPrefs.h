#pragma once
// The preferences: the file-manager verb, the magnitude graph's range and the
// multithreading switch.
#include <QDialog>

class QCheckBox;
class QRadioButton;
class QComboBox;
class QPushButton;

namespace sonavue {

class Host;
struct AppState;

class frmPrefs : public QDialog {
  Q_OBJECT
 public:
  frmPrefs(AppState& state, Host& host, QWidget* parent);

 private slots:
  void Command1_Click();

 private:
  void Form_Load();
  void fitCaptions();

  AppState& state_;
  Host& host_;
  QCheckBox* contextMenuCheck_ = nullptr;  // Check1(0)
  QCheckBox* sendToCheck_ = nullptr;       // Check1(1)
  QRadioButton* graphHalf_ = nullptr;      // Option1(0)
  QRadioButton* graphFull_ = nullptr;      // Option1(1)
  QComboBox* saveResolution_ = nullptr;    // Combo1
  QCheckBox* threadingCheck_ = nullptr;    // Check2
  QPushButton* ok_ = nullptr;              // Command1
  QPushButton* cancel_ = nullptr;          // Command2
};

}  // namespace sonavue

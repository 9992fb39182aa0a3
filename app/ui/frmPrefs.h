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
  QCheckBox* check1_[2] = {};
  QRadioButton* option1_[2] = {};
  QComboBox* combo1_ = nullptr;
  QCheckBox* check2_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
};

}  // namespace sonavue

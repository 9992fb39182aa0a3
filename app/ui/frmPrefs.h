#pragma once
// The preferences: the file-manager verb, the magnitude graph's range and the
// multithreading switch.
#include <QDialog>

#include "core/Settings.h"

class QCheckBox;
class QRadioButton;
class QComboBox;
class QPushButton;

namespace sonavue {

class AnalyzeVerb;

class frmPrefs : public QDialog {
  Q_OBJECT
 public:
  // Shows `settings`; OK adds or takes away the verb and accepts.
  frmPrefs(const Settings& settings, const AnalyzeVerb& verb, QWidget* parent);
  // The settings as the dialog has them now: the caller stores them.
  Settings chosen() const;

 private slots:
  void Command1_Click();

 private:
  void Form_Load();
  void fitCaptions();

  const Settings settings_;
  const AnalyzeVerb& verb_;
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

#pragma once
// The preferences: the file-manager verb, the magnitude graph's range and the
// multithreading switch.
#include <QDialog>

class QCheckBox;
class QRadioButton;
class QComboBox;
class QPushButton;

namespace sonavue {

class AnalyzeVerb;
struct Settings;

class frmPrefs : public QDialog {
  Q_OBJECT
 public:
  // OK changes `settings` (the caller keeps them) and adds or takes away the verb.
  frmPrefs(Settings& settings, const AnalyzeVerb& verb, QWidget* parent);

 private slots:
  void Command1_Click();

 private:
  void Form_Load();
  void fitCaptions();

  Settings& settings_;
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

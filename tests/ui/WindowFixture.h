#pragma once
// What the window tests share: a settings store of their own in a temporary
// folder, windows made on it, the bundled sample opened, and a way to answer
// the next modal dialog.
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "settings/SettingsFile.h"
#include "support/TempDir.h"
#include "ui/frmMain.h"

namespace sonavue::test {

// No Q_OBJECT: it has no slots of its own; each test class adds them.
class WindowFixture : public QObject {
 protected:
  std::unique_ptr<TempDir> dir_;

  // A fresh settings file for each test.
  void makeSettings() { dir_ = std::make_unique<TempDir>(); }
  SettingsFile settingsFile() const { return SettingsFile(*dir_ / "settings.reg"); }
  // What the settings file holds now.
  Settings stored() const { return settingsFile().load(); }
  void store(const std::function<void(Settings&)>& change) const { QVERIFY(!settingsFile().update(change)); }

  std::unique_ptr<frmMain> makeWindow(QStringList arguments = {}) {
    auto window = std::make_unique<frmMain>(settingsFile(), std::move(arguments));
    window->show();
    return window;
  }

  static QRect geometryOf(QWidget& root, const char* name) {
    auto* w = root.findChild<QWidget*>(name);
    return w ? w->geometry() : QRect();
  }

  static QAction* action(QWidget& root, const char* name) { return root.findChild<QAction*>(name); }

  static bool analysed(frmMain& w) { return w.findChild<QLabel*>("Label17")->text().startsWith("Execution Time"); }

  // Runs `check` on the next modal dialog once it shows, then closes it with
  // the button of that name (no button: `check` closes it).
  static void onNextModal(std::function<void(QWidget&)> check, const char* button = "Command1") {
    auto* poll = new QTimer();
    QObject::connect(poll, &QTimer::timeout, [poll, check, button] {
      QWidget* modal = QApplication::activeModalWidget();
      if (!modal) return;
      poll->stop();
      poll->deleteLater();
      check(*modal);
      if (QApplication::activeModalWidget() != modal) return;
      // Also when a check failed: the dialog must not stay open.
      if (button) {
        modal->findChild<QPushButton*>(button)->click();
      } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
        dialog->reject();
      }
    });
    poll->start(5);
  }

  std::unique_ptr<frmMain> openedWindow(const std::string& file = sample()) {
    auto w = makeWindow({QString::fromStdString(file)});
    [&] { QTRY_VERIFY(analysed(*w)); }();
    return w;
  }

  static std::string sample() { return std::string(SONAVUE_SOURCE_DIR) + "/samples/lowpass-16k.wav"; }
};

}  // namespace sonavue::test

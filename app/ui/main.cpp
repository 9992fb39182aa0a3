#include <QApplication>

#include "platform/Registry.h"
#include "ui/frmMain.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("Sonavue");
  const auto registry = sonavue::openUserRegistry();
  QStringList arguments = QApplication::arguments();
  arguments.removeFirst();
  sonavue::frmMain window(*registry, arguments);
  window.show();
  return QApplication::exec();
}

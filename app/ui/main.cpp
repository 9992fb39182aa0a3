#include <QApplication>

#include "settings/SettingsFile.h"
#include "ui/InstanceChannel.h"
#include "ui/frmMain.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("Sonavue");
  QStringList arguments = QApplication::arguments();
  arguments.removeFirst();
  // A window is open: it gets the request (with nothing in it, it comes to the
  // front) and this launch ends: one window, not one per launch.
  sonavue::InstanceChannel channel;
  if (channel.claim(sonavue::frmMain::launchPaths(arguments)) == sonavue::InstanceChannel::Claim::HandedOver) return 0;

  // Requests that arrive from now on wait in the event queue until the window takes them.
  sonavue::frmMain window(sonavue::SettingsFile::user(), arguments);
  QObject::connect(&channel, &sonavue::InstanceChannel::requestArrived, &window, &sonavue::frmMain::openRequest);
  // A closing window takes no more files: a launch from then on opens its own.
  QObject::connect(&window, &sonavue::frmMain::closing, &channel, &sonavue::InstanceChannel::close);
  // Folders alone open the collection window, not an empty main window beside it.
  if (!sonavue::frmMain::onlyFolders(sonavue::frmMain::launchPaths(arguments))) window.show();
  return QApplication::exec();
}

#include <QApplication>

#include "settings/SettingsFile.h"
#include "ui/InstanceChannel.h"
#include "ui/frmMain.h"

namespace {

// A window that holds the channel but has not answered yet is still starting
// (its program loads Qt, then builds the window): it is given this long.
constexpr int kStartingWindowMs = 15000;

}  // namespace

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("Sonavue");
  QStringList arguments = QApplication::arguments();
  arguments.removeFirst();
  const QStringList request = sonavue::frmMain::launchPaths(arguments);
  // A window is open: it gets the request (with nothing in it, it comes to the
  // front) and this launch ends: one window, not one per launch.
  sonavue::InstanceChannel channel;
  if (channel.handOver(request)) return 0;
  // Only a launch that reached no window listens; one that finds the channel
  // held by a window that is still starting waits for it.
  if (!channel.listen() && channel.handOver(request, kStartingWindowMs)) return 0;

  sonavue::frmMain window(sonavue::SettingsFile::user(), arguments);
  QObject::connect(&channel, &sonavue::InstanceChannel::requestArrived, &window, &sonavue::frmMain::openRequest);
  // A closing window takes no more files: a launch from then on opens its own.
  QObject::connect(&window, &sonavue::frmMain::closing, &channel, &sonavue::InstanceChannel::close);
  window.show();
  return QApplication::exec();
}

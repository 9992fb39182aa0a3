#include <QApplication>

#include "platform/Registry.h"
#include "ui/InstanceChannel.h"
#include "ui/frmMain.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("Sonavue");
  QStringList arguments = QApplication::arguments();
  arguments.removeFirst();
  // Files for a window already open go to it: one window, not one per launch.
  sonavue::InstanceChannel channel;
  const QStringList files = sonavue::frmMain::launchFiles(arguments);
  if (!files.isEmpty() && channel.handOver(files)) return 0;
  // Several launches at once: the one that takes the channel opens the window, the others hand over.
  if (!channel.listen() && !files.isEmpty() && channel.handOver(files)) return 0;

  const auto registry = sonavue::openUserRegistry();
  sonavue::frmMain window(*registry, arguments);
  QObject::connect(&channel, &sonavue::InstanceChannel::filesArrived, &window, [&window](const QStringList& handed) {
    window.openFiles(handed);
    window.raise();
    window.activateWindow();
  });
  window.show();
  return QApplication::exec();
}

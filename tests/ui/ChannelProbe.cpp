// A launch of the program reduced to its decision, for the race tests: it
// claims the channel with its arguments as the request and ends when it
// handed them over; holding the channel, it prints every path that reaches
// it (its own first), one per line, until it is killed.
#include <QCoreApplication>

#include <cstdio>

#include "ui/InstanceChannel.h"

namespace {

void print(const QStringList& paths) {
  for (const QString& path : paths) std::printf("%s\n", path.toLocal8Bit().constData());
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  QStringList paths = QCoreApplication::arguments();
  paths.removeFirst();
  sonavue::InstanceChannel channel;
  switch (channel.claim(paths)) {
    case sonavue::InstanceChannel::Claim::HandedOver: return 0;
    case sonavue::InstanceChannel::Claim::Unshared: return 3;
    case sonavue::InstanceChannel::Claim::Listening: break;
  }
  print(paths);
  QObject::connect(&channel, &sonavue::InstanceChannel::requestArrived, &print);
  return QCoreApplication::exec();
}

#include "ui/InstanceChannel.h"

#include <QCryptographicHash>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

#include <unistd.h>

#include <utility>

namespace sonavue {
namespace {

constexpr qint64 kLargestRequest = 16 * 1024 * 1024;
const QByteArray kTaken = "ok\n";
constexpr int kProbeMs = 500;

}  // namespace

InstanceChannel::InstanceChannel(QString name, QObject* parent) : QObject(parent), name_(std::move(name)) {}

InstanceChannel::~InstanceChannel() = default;

QString InstanceChannel::defaultName() {
  const QString settings = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  const QByteArray hash = QCryptographicHash::hash(settings.toUtf8(), QCryptographicHash::Sha1).toHex().left(12);
  return QString("sonavue-%1-%2").arg(::getuid()).arg(QString::fromLatin1(hash));
}

bool InstanceChannel::handOver(const QStringList& files, int timeoutMs) const {
  QLocalSocket socket;
  socket.connectToServer(name_);
  if (!socket.waitForConnected(timeoutMs)) return false;
  QJsonArray list;
  for (const QString& file : files) list.append(QDir().absoluteFilePath(file));
  socket.write(QJsonDocument(list).toJson(QJsonDocument::Compact) + "\n");
  if (!socket.waitForBytesWritten(timeoutMs)) return false;
  QByteArray answer;
  while (!answer.endsWith('\n') && socket.waitForReadyRead(timeoutMs)) answer += socket.readAll();
  return answer == kTaken;
}

bool InstanceChannel::listen() {
  server_ = new QLocalServer(this);
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  connect(server_, &QLocalServer::newConnection, this, &InstanceChannel::acceptConnection);
  if (server_->listen(name_)) return true;
  // Taken by a program that started at the same moment (a file manager starts
  // one per file): it answers, and it keeps the channel.
  QLocalSocket probe;
  probe.connectToServer(name_);
  if (probe.waitForConnected(kProbeMs)) return false;
  // A socket left by a program that ended without closing it: nobody answers there.
  QLocalServer::removeServer(name_);
  return server_->listen(name_);
}

void InstanceChannel::acceptConnection() {
  while (QLocalSocket* socket = server_->nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
      if (socket->bytesAvailable() > kLargestRequest) {
        socket->abort();
        return;
      }
      if (!socket->canReadLine()) return;
      const QJsonDocument request = QJsonDocument::fromJson(socket->readLine());
      QStringList files;
      for (const auto& value : request.array()) {
        if (value.isString()) files << value.toString();
      }
      socket->write(kTaken);
      socket->flush();
      // Later, from the event loop: opening runs the loop again, and the socket may go meanwhile.
      if (!files.isEmpty()) {
        QMetaObject::invokeMethod(this, [this, files] { emit filesArrived(files); }, Qt::QueuedConnection);
      }
    });
  }
}

}  // namespace sonavue

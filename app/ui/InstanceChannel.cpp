#include "ui/InstanceChannel.h"

#include <QCryptographicHash>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

#include <unistd.h>

#include <atomic>
#include <utility>

#include "platform/FileLock.h"

namespace sonavue {
namespace {

constexpr qint64 kLargestRequest = 16 * 1024 * 1024;
const QByteArray kTaken = "ok\n";
const QByteArray kRefused = "no\n";
constexpr int kProbeMs = 500;

}  // namespace

// The server, on the channel's own thread: it answers while the window's
// thread is busy, and hands each request over to that thread.
class InstanceChannel::Listener : public QObject {
 public:
  explicit Listener(InstanceChannel& channel) : channel_(channel) {}

  bool start(const QString& name) {
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, [this] { accept(); });
    // Launches at the same moment take turns here, so that none removes a
    // socket that another has just made.
    const FileLock turn(std::filesystem::path(QDir::tempPath().toStdString()) / (name.toStdString() + ".lock"));
    if (server_->listen(name)) return true;
    // A program that answers holds the channel: it stays.
    QLocalSocket probe;
    probe.connectToServer(name);
    if (probe.waitForConnected(kProbeMs)) return false;
    // A socket left by a program that ended without closing it: nobody answers there.
    QLocalServer::removeServer(name);
    return server_->listen(name);
  }

  void stop() {
    accepting_ = false;
    if (server_) server_->close();  // the socket file goes with it
  }

 private:
  void accept() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
      connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
      connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
        if (socket->bytesAvailable() > kLargestRequest) {
          socket->abort();
          return;
        }
        if (!socket->canReadLine()) return;
        const QJsonDocument request = QJsonDocument::fromJson(socket->readLine());
        QStringList paths;
        for (const auto& value : request.array()) {
          if (value.isString()) paths << value.toString();
        }
        const bool taken = accepting_;
        socket->write(taken ? kTaken : kRefused);
        socket->flush();
        if (!taken) return;
        InstanceChannel* channel = &channel_;
        QMetaObject::invokeMethod(channel, [channel, paths] { emit channel->requestArrived(paths); }, Qt::QueuedConnection);
      });
    }
  }

  InstanceChannel& channel_;
  QLocalServer* server_ = nullptr;
  std::atomic<bool> accepting_{true};
};

InstanceChannel::InstanceChannel(QString name, QObject* parent) : QObject(parent), name_(std::move(name)) {}

InstanceChannel::~InstanceChannel() {
  close();
  if (thread_) {
    thread_->quit();
    thread_->wait();
    delete listener_;  // its thread has ended: nothing of it runs any more
  }
}

QString InstanceChannel::defaultName() {
  const QString settings = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  const QByteArray hash = QCryptographicHash::hash(settings.toUtf8(), QCryptographicHash::Sha1).toHex().left(12);
  return QString("sonavue-%1-%2").arg(::getuid()).arg(QString::fromLatin1(hash));
}

bool InstanceChannel::handOver(const QStringList& paths, int timeoutMs) const {
  QLocalSocket socket;
  socket.connectToServer(name_);
  if (!socket.waitForConnected(timeoutMs)) return false;
  QJsonArray list;
  for (const QString& path : paths) list.append(QDir().absoluteFilePath(path));
  socket.write(QJsonDocument(list).toJson(QJsonDocument::Compact) + "\n");
  if (!socket.waitForBytesWritten(timeoutMs)) return false;
  QByteArray answer;
  while (!answer.endsWith('\n') && socket.waitForReadyRead(timeoutMs)) answer += socket.readAll();
  return answer == kTaken;
}

bool InstanceChannel::listen() {
  if (thread_) return false;
  thread_ = new QThread(this);
  thread_->setObjectName("instance channel");
  listener_ = new Listener(*this);
  listener_->moveToThread(thread_);
  thread_->start();
  bool listening = false;
  QMetaObject::invokeMethod(listener_, [this, &listening] { listening = listener_->start(name_); },
                            Qt::BlockingQueuedConnection);
  return listening;
}

void InstanceChannel::close() {
  if (!thread_ || !thread_->isRunning()) return;
  QMetaObject::invokeMethod(listener_, [this] { listener_->stop(); }, Qt::BlockingQueuedConnection);
}

}  // namespace sonavue

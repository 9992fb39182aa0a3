#include "ui/InstanceChannel.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <utility>

#include "platform/FileLock.h"

namespace sonavue {
namespace {

constexpr qint64 kLargestRequest = 16 * 1024 * 1024;
const QByteArray kTaken = "ok\n";
const QByteArray kRefused = "no\n";
// A running program answers from a thread of its own, at once even under load;
// one that stays silent this long is hung, and a new window is better than none.
constexpr int kAnswerMs = 5000;
// Each launch holds the lock for one hand-over at most; this allows a queue of them.
constexpr std::chrono::milliseconds kLockPatience(30000);

std::filesystem::path lockFileOf(const QString& socketPath) { return (socketPath + ".lock").toStdString(); }

}  // namespace

// The server, on the channel's own thread: it answers while the window's
// thread is busy, and hands each request over to that thread.
class InstanceChannel::Listener : public QObject {
 public:
  explicit Listener(InstanceChannel& channel) : channel_(channel) {}

  bool start(const QString& path) {
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, [this] { accept(); });
    // Nobody answered there (the caller holds the launches' lock): what is
    // left is a dead program's socket. Qt's listen would rename over a live one
    // too, so only the lock makes this safe.
    QLocalServer::removeServer(path);
    return server_->listen(path);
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
        QString token;
        // Paths, then (from this version on) an object with the launch's activation token.
        for (const auto& value : request.array()) {
          if (value.isString()) paths << value.toString();
          if (value.isObject()) token = value.toObject().value("activation").toString();
        }
        const bool taken = accepting_;
        socket->write(taken ? kTaken : kRefused);
        socket->flush();
        if (!taken) return;
        InstanceChannel* channel = &channel_;
        QMetaObject::invokeMethod(channel, [channel, paths, token] { channel->takeRequest(paths, token); },
                                  Qt::QueuedConnection);
      });
    }
  }

  InstanceChannel& channel_;
  QLocalServer* server_ = nullptr;
  std::atomic<bool> accepting_{true};
};

InstanceChannel::InstanceChannel(QString socketPath, QObject* parent) : QObject(parent), path_(std::move(socketPath)) {}

InstanceChannel::~InstanceChannel() {
  close();
  if (thread_) {
    thread_->quit();
    thread_->wait();
    delete listener_;  // its thread has ended: nothing of it runs any more
  }
}

QString InstanceChannel::defaultPath() {
  const QString settings = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  const QByteArray hash = QCryptographicHash::hash(settings.toUtf8(), QCryptographicHash::Sha1).toHex().left(12);
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  const QString folder = !runtime.isEmpty() && QFileInfo(runtime).isDir() ? runtime : QDir::tempPath();
  return QString("%1/sonavue-%2-%3").arg(folder).arg(::getuid()).arg(QString::fromLatin1(hash));
}

InstanceChannel::Claim InstanceChannel::claim(const QStringList& paths) {
  const FileLock turn(lockFileOf(path_), kLockPatience);
  if (!turn.locked()) return Claim::Unshared;
  if (handOver(paths, kAnswerMs)) return Claim::HandedOver;
  return listen() ? Claim::Listening : Claim::Unshared;
}

bool InstanceChannel::handOver(const QStringList& paths, int timeoutMs) const {
  QLocalSocket socket;
  socket.connectToServer(path_);
  if (!socket.waitForConnected(timeoutMs)) return false;
  QJsonArray list;
  for (const QString& path : paths) list.append(QDir().absoluteFilePath(path));
  // The token the desktop gave this launch (Wayland's, or X11's startup id) lets the window come to the front.
  for (const char* name : {"XDG_ACTIVATION_TOKEN", "DESKTOP_STARTUP_ID"}) {
    if (const QString token = qEnvironmentVariable(name); !token.isEmpty()) {
      list.append(QJsonObject{{"activation", token}});
      break;
    }
  }
  socket.write(QJsonDocument(list).toJson(QJsonDocument::Compact) + "\n");
  if (!socket.waitForBytesWritten(timeoutMs)) return false;
  QByteArray answer;
  while (!answer.endsWith('\n') && socket.waitForReadyRead(timeoutMs)) answer += socket.readAll();
  return answer == kTaken;
}

void InstanceChannel::takeRequest(const QStringList& paths, const QString& token) {
  activationToken_ = token;
  // Qt's Wayland plug-in activates the next window raised with the token this variable holds.
  if (!token.isEmpty() && QGuiApplication::platformName().startsWith("wayland")) qputenv("XDG_ACTIVATION_TOKEN", token.toUtf8());
  emit requestArrived(paths);
}

bool InstanceChannel::listen() {
  if (thread_) return false;
  thread_ = new QThread(this);
  thread_->setObjectName("instance channel");
  listener_ = new Listener(*this);
  listener_->moveToThread(thread_);
  thread_->start();
  bool listening = false;
  QMetaObject::invokeMethod(listener_, [this, &listening] { listening = listener_->start(path_); },
                            Qt::BlockingQueuedConnection);
  return listening;
}

void InstanceChannel::close() {
  if (!thread_ || !thread_->isRunning()) return;
  // Under the launches' lock, so that none finds the channel half closed (a
  // refusal it would take for a dead program) and no socket of a successor
  // is removed with ours. Without the lock (a launch hangs) it closes all the same.
  const FileLock turn(lockFileOf(path_), std::chrono::milliseconds(kAnswerMs));
  QMetaObject::invokeMethod(listener_, [this] { listener_->stop(); }, Qt::BlockingQueuedConnection);
}

}  // namespace sonavue

#pragma once
// The channel to a window that is already open: a launch hands its request
// (files, folders, or nothing at all) to the running program and ends, instead
// of piling a second window on the first. The running program listens on a
// local socket named for the user and the settings folder (a test's own
// settings folder is its own channel), on a thread of its own, so that it
// answers at once even while its window is busy with a file.
#include <QObject>
#include <QStringList>

class QThread;

namespace sonavue {

class InstanceChannel : public QObject {
  Q_OBJECT
 public:
  explicit InstanceChannel(QString name = defaultName(), QObject* parent = nullptr);
  ~InstanceChannel() override;

  static QString defaultName();

  // True when a running program took the request (it answered within
  // `timeoutMs`); false when none runs, or the one that runs is closing.
  bool handOver(const QStringList& paths, int timeoutMs = 3000) const;
  // Takes the channel for this program. False while another program holds it:
  // a live channel is never taken over or removed, only a socket left by a
  // program that ended without closing it.
  bool listen();
  // From now on requests are refused (their launches open windows of their
  // own) and the channel is free for the next program that listens.
  void close();

 signals:
  // A launch's request: the paths as it was given them (empty: come to the front).
  void requestArrived(const QStringList& paths);

 private:
  class Listener;
  QString name_;
  QThread* thread_ = nullptr;
  Listener* listener_ = nullptr;
};

}  // namespace sonavue

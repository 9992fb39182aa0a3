#pragma once
// Files for a window that is already open: a launch with files hands them to
// the running program and ends, instead of piling a second window on the
// first. The running program listens on a local socket named for the user and
// the settings folder (a test's own settings folder is its own channel).
#include <QObject>
#include <QStringList>

class QLocalServer;

namespace sonavue {

class InstanceChannel : public QObject {
  Q_OBJECT
 public:
  explicit InstanceChannel(QString name = defaultName(), QObject* parent = nullptr);
  ~InstanceChannel() override;

  static QString defaultName();

  // True when a running program took the files (it answered within `timeoutMs`).
  bool handOver(const QStringList& files, int timeoutMs = 3000) const;
  // Takes the channel for this program; false when another program holds it
  // (or it cannot be had: files then open here as always).
  bool listen();

 signals:
  void filesArrived(const QStringList& files);

 private:
  void acceptConnection();

  QString name_;
  QLocalServer* server_ = nullptr;
};

}  // namespace sonavue

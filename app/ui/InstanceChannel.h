#pragma once
// The channel to a window that is already open: a launch hands its request
// (files, folders, or nothing at all) to the running program and ends, instead
// of piling a second window on the first. The running program listens on a
// local socket named for the user and the settings folder (a test's own
// settings folder is its own channel), on a thread of its own, so that it
// answers at once even while its window is busy with a file.
//
// Launches decide one at a time, under a lock on a file beside the socket:
// each either finds a program that answers or, finding none, takes the channel
// before the next one looks. However many start at once and however slow the
// machine, one window takes all their files.
#include <QObject>
#include <QStringList>

class QThread;

namespace sonavue {

class InstanceChannel : public QObject {
  Q_OBJECT
 public:
  explicit InstanceChannel(QString socketPath = defaultPath(), QObject* parent = nullptr);
  ~InstanceChannel() override;

  // In the user's runtime folder where there is one (emptied at logout), else in the temporary folder.
  static QString defaultPath();

  enum class Claim {
    HandedOver,  // a running program took the request: this launch ends
    Listening,   // none answered: this program holds the channel now
    Unshared,    // the channel could not be had: this program runs without it
  };
  // The launch's decision. A socket left by a program that ended without
  // closing it (a crash, a kill) is taken over, not piled up beside.
  Claim claim(const QStringList& paths);

  // The activation token that came with the last request (empty: none). A
  // desktop gives one to the program it launches, for raising a window; the
  // launch that hands over passes its own on, and on Wayland the window's next
  // activation uses it.
  QString activationToken() const { return activationToken_; }

  // From now on requests are refused (their launches open windows of their
  // own) and the channel is free for the next program that listens.
  void close();

 signals:
  // A launch's request: the paths as it was given them (empty: come to the front).
  void requestArrived(const QStringList& paths);

 private:
  class Listener;
  void takeRequest(const QStringList& paths, const QString& token);
  // True when a running program took the request (it answered within `timeoutMs`).
  bool handOver(const QStringList& paths, int timeoutMs) const;
  bool listen();
  QString activationToken_;

  QString path_;
  QThread* thread_ = nullptr;
  Listener* listener_ = nullptr;
};

}  // namespace sonavue

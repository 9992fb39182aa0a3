#pragma once
// Long work (an open, the viewer's picture) run on a worker thread so that the
// window stays its own: its progress and status come to the window's thread by
// queued signals, and `finished` when it is over. Cancel asks the work to stop
// at its next step; destroying the object cancels and waits for the worker, so
// whatever the work posts back never outlives its owner.
#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <thread>

#include "core/Progress.h"

namespace sonavue {

class BackgroundWork final : public QObject {
  Q_OBJECT
 public:
  // `work` runs at once on the worker; it may post() results back.
  using Work = std::function<void(BackgroundWork& self, Progress& progress)>;
  explicit BackgroundWork(Work work, QObject* parent = nullptr);
  ~BackgroundWork() override;
  BackgroundWork(const BackgroundWork&) = delete;
  BackgroundWork& operator=(const BackgroundWork&) = delete;

  void cancel() { stop_ = true; }
  // From the worker: runs `task` on this object's thread, in the order posted,
  // unless the object is gone by then.
  void post(std::function<void()> task);

 signals:
  void progressed(int percent);
  void statusChanged(const QString& text);
  void finished();

 private:
  class Reporter;
  std::atomic<bool> stop_{false};
  std::thread worker_;
};

}  // namespace sonavue

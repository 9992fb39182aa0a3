#include "ui/BackgroundWork.h"

#include <utility>

namespace sonavue {

// The worker's progress, handed to the owner's thread; it stops when asked.
class BackgroundWork::Reporter final : public Progress {
 public:
  explicit Reporter(BackgroundWork& work) : work_(work) {}
  void value(int percent) override {
    if (percent == last_) return;  // decoders report every block: only changes cross over
    last_ = percent;
    work_.post([w = &work_, percent] { emit w->progressed(percent); });
  }
  void status(const std::string& text) override {
    work_.post([w = &work_, shown = QString::fromStdString(text)] { emit w->statusChanged(shown); });
  }
  bool cancelled() override { return work_.stop_; }

 private:
  BackgroundWork& work_;
  int last_ = -1;
};

BackgroundWork::BackgroundWork(Work work, QObject* parent) : QObject(parent) {
  worker_ = std::thread([this, work = std::move(work)] {
    Reporter reporter(*this);
    work(*this, reporter);
    post([this] { emit finished(); });
  });
}

BackgroundWork::~BackgroundWork() {
  stop_ = true;
  if (worker_.joinable()) worker_.join();
  // Tasks still queued for this object are dropped with it.
}

void BackgroundWork::post(std::function<void()> task) {
  QMetaObject::invokeMethod(this, std::move(task), Qt::QueuedConnection);
}

}  // namespace sonavue

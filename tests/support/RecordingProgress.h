#pragma once
// A Progress that records what long work reports, and cancels when told.
#include <functional>
#include <string>
#include <vector>

#include "core/Progress.h"

namespace sonavue::test {

class RecordingProgress final : public Progress {
 public:
  void value(int percent) override { values.push_back(percent); }
  void status(const std::string& text) override { statuses.push_back(text); }
  bool cancelled() override {
    ++asked;
    return cancelWhen && cancelWhen(*this);
  }

  std::vector<int> values;
  std::vector<std::string> statuses;
  int asked = 0;
  // Cancels from the moment this says so (e.g. after a number of values).
  std::function<bool(const RecordingProgress&)> cancelWhen;
};

}  // namespace sonavue::test

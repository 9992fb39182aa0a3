#pragma once
// The command-line tool's progress: a bar on the terminal's standard error
// for one file, or nothing; it is never cancelled.
#include <string>

#include "core/Progress.h"

namespace sonavue {

class TerminalProgress final : public Progress {
 public:
  explicit TerminalProgress(bool draw) : draw_(draw) {}
  ~TerminalProgress() override { erase(); }

  void value(int percent) override;
  void status(const std::string& text) override { status_ = text; }
  bool cancelled() override { return false; }
  // Takes the bar off the line, before a report is written there.
  void erase();

 private:
  bool draw_;
  std::string status_;
  int lastDrawn_ = -1;
};

}  // namespace sonavue

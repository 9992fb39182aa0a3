#pragma once
// The Host of the command-line tool: it keeps what a window would show, so
// that the tool can print it, and draws progress on a terminal.
#include <optional>
#include <string>
#include <vector>

#include "pipeline/Host.h"

namespace sonavue {

struct ShownMessage {
  std::string title;
  std::string message;
};

class TerminalHost final : public Host {
 public:
  explicit TerminalHost(bool drawProgress) : drawProgress_(drawProgress) {}

  void showerror(const std::string& title, const std::string& message, std::int32_t icon) override;
  void frameon(const std::string& text) override { status = text; }
  void frameoff() override;
  void setstatus(const std::string& text) override { status = text; }
  void setprogress(int percent) override;
  void yield() override {}
  void refreshpicture() override {}
  std::string askopenfile(const OpenDialogRequest&) override { return {}; }
  void unloadmain() override {}
  void cleardisplay() override;
  void vitalsadd(const std::string& line) override { vitals.push_back(line); }
  void setlabel(LabelId label, const std::string& text) override;
  void setgraph(const std::vector<double>&) override {}
  void setcutoffmarker(const CutoffMarker& marker) override { cutoffcaption = marker.caption; }
  void settiming(const std::string& text) override { timing = text; }

  std::optional<ShownMessage> error;  // the first message of this file
  std::vector<std::string> vitals;
  std::string label4, label5, label6, label8, label16;
  std::string cutoffcaption;
  std::string timing;
  std::string status;

 private:
  bool drawProgress_;
  int lastDrawn_ = -1;
};

}  // namespace sonavue

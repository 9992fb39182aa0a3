#pragma once
// The Host of the command-line tool: it keeps what a window would show, so
// that the tool can print it, and draws progress on a terminal.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/Host.h"

namespace sonavue {

// The texts a window shows around its picture.
struct ShownLabels {
  std::string fileName;      // Label16
  std::string duration;      // Label8
  std::string topFrequency;  // Label6(0)
  std::string graphHigh;     // Label4
  std::string graphLow;      // Label5
};

class TerminalHost final : public Host {
 public:
  explicit TerminalHost(bool drawProgress) : drawProgress_(drawProgress) {}

  using Host::showerror;
  void showerror(const std::string& title, const std::string& message, std::int32_t icon) override;
  // The tool writes no settings; should anything fatal come, it is the file's failure.
  void fatal(const Failure& failure) override { showerror(failure); }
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
  void setlabel(Label label, const std::string& text) override;
  void setgraph(const std::vector<double>&) override {}
  void setcutoffmarker(const CutoffMarker& marker) override { cutoffcaption = marker.caption; }
  void settiming(const std::string& text) override { timing = text; }

  std::optional<Failure> error;  // the first message of this file
  std::vector<std::string> vitals;
  ShownLabels labels;
  std::string cutoffcaption;
  std::string timing;
  std::string status;

 private:
  bool drawProgress_;
  int lastDrawn_ = -1;
};

}  // namespace sonavue

/*
 * A Host test double: every call is recorded in public fields instead of drawing anything. A test
 * sets dialogAnswer beforehand, runs the code under test, then reads the fields.
 */
#pragma once
// A Host that records what the long operations show, in order.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/Host.h"

namespace sonavue::test {

struct ShownError {
  std::string title;
  std::string message;
  std::int32_t icon;
};

class RecordingHost : public Host {
 public:
  using Host::showerror;
  void showerror(const std::string& title, const std::string& message, std::int32_t icon) override;
  void fatal(const Failure& failure) override;
  void frameon(const std::string& text) override;
  void frameoff() override;
  void setstatus(const std::string& text) override;
  void setprogress(int percent) override;
  // Only counted; nothing else happens.
  void yield() override { ++yields; }
  std::string askopenfile(const OpenDialogRequest& request) override;
  void unloadmain() override { events.push_back("unload"); }
  void cleardisplay() override;
  void vitalsadd(const std::string& line) override { vitals.push_back(line); }
  void setlabel(Label label, const std::string& text) override;
  void refreshpicture() override { ++refreshes; }
  void setgraph(const std::vector<double>& rowlevel) override { graph = rowlevel; }
  void setcutoffmarker(const CutoffMarker& m) override { marker = m; }
  void settiming(const std::string& text) override { timing = text; }

  std::string dialogAnswer;                // what the open dialog returns
  std::vector<OpenDialogRequest> dialogs;  // every request it was shown with
  std::vector<ShownError> errors;
  std::vector<Failure> fatals;  // what would have ended the program
  // Also receives "error:", "fatal:" and "unload" entries.
  std::vector<std::string> events;  // frameon/frameoff/status/clear, in order
  std::vector<int> progress;
  std::vector<std::string> vitals;
  std::vector<std::pair<Label, std::string>> labels;
  std::vector<double> graph;
  // Last marker set, reset to its default by cleardisplay.
  CutoffMarker marker;
  std::string timing;
  int yields = 0;
  int refreshes = 0;
  // True between frameon and the next frameoff.
  bool busy = false;
};

}  // namespace sonavue::test

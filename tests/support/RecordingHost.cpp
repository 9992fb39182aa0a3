/*
 * Each override stores its arguments in the public fields, and most also append a tagged string to
 * events so a test can check the order of calls.
 */
#include "support/RecordingHost.h"

#include <cstdint>

namespace sonavue::test {

void RecordingHost::showerror(const std::string& title, const std::string& message, std::int32_t icon) {
  errors.push_back({title, message, icon});
  events.push_back("error:" + title);
}

void RecordingHost::fatal(const Failure& failure) {
  fatals.push_back(failure);
  events.push_back("fatal:" + failure.title);
}

void RecordingHost::frameon(const std::string& text) {
  busy = true;
  events.push_back("frameon:" + text);
}

void RecordingHost::frameoff() {
  busy = false;
  events.push_back("frameoff");
}

void RecordingHost::setstatus(const std::string& text) { events.push_back("status:" + text); }

void RecordingHost::setprogress(int percent) { progress.push_back(percent); }

// Returns whatever the test set beforehand, empty by default.
std::string RecordingHost::askopenfile(const OpenDialogRequest& request) {
  dialogs.push_back(request);
  return dialogAnswer;
}

// Resets only the display records; errors, fatals, progress and events are kept.
void RecordingHost::cleardisplay() {
  events.push_back("clear");
  vitals.clear();
  labels.clear();
  graph.clear();
  marker = {};
  timing.clear();
}

void RecordingHost::setlabel(Label label, const std::string& text) { labels.emplace_back(label, text); }

}  // namespace sonavue::test

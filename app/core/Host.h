#pragma once
// What the long operations (loading, decoding, analysing) need from the window
// that runs them. The main window implements it with widgets, the command-line
// tool on the terminal, the tests with a recorder.
#include <cstdint>
#include <string>
#include <vector>

#include "core/Failure.h"
#include "core/Verdict.h"

namespace sonavue {

// The texts around the spectrogram and the graph that the analysis sets.
enum class Label {
  FileName,      // Label16, above the picture
  Duration,      // Label8, the end of the time axis
  TopFrequency,  // Label6(0), the top of the frequency axis
  GraphHigh,     // Label4, the graph's left end
  GraphLow,      // Label5, the graph's right end
};

// The open dialog as the pipeline sets it up.
struct OpenDialogRequest {
  std::string title;
  std::string filter;            // "Description|patterns|Description|patterns"
  std::string defaultExtension;
  std::string initialFolder;     // empty: the dialog's own default
  bool mustExist = true;         // the file and its path must exist
};

struct CutoffMarker {
  int row = 0;             // picture row of the line
  int captionTop = 0;      // top edge of the caption, in picture pixels
  std::string caption;     // e.g. "16.0KHz"
  bool visible = false;
};

// A window that shows a spectrogram being built: its progress bar, its
// message loop and the picture to refresh when the painting is done.
class SpectrogramWindow {
 public:
  virtual ~SpectrogramWindow() = default;
  virtual void setprogress(int percent) = 0;
  // Let pending window messages run.
  virtual void yield() = 0;
  virtual void refreshpicture() = 0;
};

class Host : public SpectrogramWindow {
 public:
  // A modal message: every "#" in the message starts a new line.
  virtual void showerror(const std::string& title, const std::string& message, std::int32_t icon) = 0;
  void showerror(const Failure& failure) { showerror(failure.title, failure.message, failure.icon); }
  // A failure the program cannot go on from (a setting that could not be
  // written): the message, then the program ends.
  virtual void fatal(const Failure& failure) = 0;
  // Busy state: the status panel with its text, and the menus that could start
  // another long operation disabled.
  virtual void frameon(const std::string& text) = 0;
  virtual void frameoff() = 0;
  virtual void setstatus(const std::string& text) = 0;

  // The stream decoder's progress after every chunk; the cancel flag is passed
  // by reference and left alone.
  virtual void m_cReadWAV_Progress(std::int32_t lPercentDone, bool& /*bCancel*/) { setprogress(lPercentDone); }
  // Shows the open dialog; the chosen path, or empty when cancelled.
  virtual std::string askopenfile(const OpenDialogRequest& request) = 0;
  // The main window goes away (after a close request seen by a long operation).
  virtual void unloadmain() = 0;

  // Empties what the window shows of the last file (the display part of clearvals).
  virtual void cleardisplay() = 0;
  virtual void vitalsadd(const std::string& line) = 0;
  virtual void setlabel(Label label, const std::string& text) = 0;
  virtual void setgraph(const std::vector<double>& rowlevel) = 0;
  virtual void setcutoffmarker(const CutoffMarker& marker) = 0;
  virtual void settiming(const std::string& text) = 0;
  // The verdict on a lossy past, when asked for one.
  virtual void showverdict(const Verdict& /*verdict*/) {}
};

}  // namespace sonavue

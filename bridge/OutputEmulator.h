#pragma once
// The emulated output module that input plug-ins play into, the hooks the
// bridge fills into their input-module record, and the state both share with
// the exports. One of each per process, as plug-ins expect.
#include <atomic>

#include "PcmRing.h"
#include "winamp/in2.h"

namespace inbridge {

// What the plug-in passed to the output's Open.
struct OutputFormat {
  std::atomic<int> samplerate{0};
  std::atomic<int> channels{0};
  std::atomic<int> bitspersample{0};
  std::atomic<int> bufferms{0};
  std::atomic<int> prebufferms{0};
  std::atomic<int> outputopen{0};

  // Nothing opened yet: a new stream starts from here.
  void clear() {
    samplerate = 0;
    channels = 0;
    bitspersample = 0;
    bufferms = 0;
    prebufferms = 0;
    outputopen = 0;
  }
};

struct Output {
  PcmRing ring;
  OutputFormat format;
  Out_Module module{};
};

Output& output();

// Clears the output-module record (a new bridge starts from nothing).
void clearOutputModule();
// Fills the output-module record and the plug-in's hooks before Play.
void installOutput(In_Module& plugin);

}  // namespace inbridge

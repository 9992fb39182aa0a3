#pragma once
// What long work (loading, decoding, analysing) reports while it runs, and how
// it learns that it should stop. The front ends implement it: the window with
// its status panel and its Cancel, the terminal with its progress bar. Nothing
// below them shows, closes or pumps a window.
#include <cstdint>
#include <string>

namespace sonavue {

struct DecodedAudio;

class Progress {
 public:
  virtual ~Progress() = default;
  // 0 to 100, at the designed points of each stage.
  virtual void value(int percent) = 0;
  // What is being done now ("Decoding to WAV...").
  virtual void status(const std::string& text) = 0;
  // True once the work should stop (the user cancelled, or the window is
  // closing). Asked often, from the thread that started the work.
  virtual bool cancelled() = 0;
  // The loaders' word after each block: the first `frames` samples of
  // `audio` are decoded, of about `expectedFrames` (0: a length not known).
  // Whoever shows the picture as it fills in listens here.
  virtual void decoded(const DecodedAudio& /*audio*/, std::int64_t /*frames*/, std::int64_t /*expectedFrames*/) {}
};

// For work that nobody watches and nobody stops.
class NoProgress final : public Progress {
 public:
  void value(int) override {}
  void status(const std::string&) override {}
  bool cancelled() override { return false; }
};

}  // namespace sonavue

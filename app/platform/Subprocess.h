#pragma once
// Runs a program from an argument vector, never through a shell (a path or
// any other data stays one argument, whatever characters it holds), with a
// time limit, keeping what it wrote on its standard output and error.
#include <chrono>
#include <string>
#include <vector>

namespace sonavue {

struct SubprocessResult {
  bool started = false;   // false: the program could not be run at all
  int exitCode = -1;      // when it exited
  int signal = 0;         // when a signal ended it
  bool timedOut = false;  // killed after the time limit
  std::string out;
  std::string err;
  // What it cost.
  double wallSeconds = 0;
  double userSeconds = 0;
  double systemSeconds = 0;
  long peakKilobytes = 0;  // the largest resident size it reached
};

// Whether standard output is kept (in `out`) or thrown away as it is written.
enum class Output { Keep, Discard };

// `argv[0]` is looked up in PATH when it has no slash.
SubprocessResult runSubprocess(const std::vector<std::string>& argv, std::chrono::milliseconds timeout,
                               Output output = Output::Keep);

}  // namespace sonavue

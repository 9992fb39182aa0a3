#pragma once
// Runs a program from an argument vector (no shell), with a time limit, and
// keeps what it wrote on its standard output and standard error.
#include <chrono>
#include <string>
#include <vector>

namespace sonavue::test {

struct ProcessResult {
  int exitCode = -1;     // when it exited
  int signal = 0;        // when a signal ended it
  bool timedOut = false; // killed after the time limit
  std::string out;
  std::string err;
};

ProcessResult runProcess(const std::vector<std::string>& argv, std::chrono::milliseconds timeout);

}  // namespace sonavue::test

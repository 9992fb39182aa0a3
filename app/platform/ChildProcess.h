#pragma once
// A program that keeps running beside this one and answers line by line: a
// worker that serves one request after another without starting afresh for
// each. It is run from an argument vector, never through a shell; its standard
// input and output are one local socket, its standard error is thrown away.
#include <sys/types.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace sonavue {

class ChildProcess {
 public:
  // nullptr when the program could not be run. `argv[0]` is looked up in PATH when it has no slash.
  static std::unique_ptr<ChildProcess> start(const std::vector<std::string>& argv);
  // Ends its input and gives it a moment to finish, then ends it.
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // One line (a newline is added); false when the program no longer reads.
  bool writeLine(const std::string& line);

  enum class Read { Line, Ended, TimedOut };
  // The next line it writes, without its newline.
  Read readLine(std::string& line, std::chrono::milliseconds timeout);

  // Ends it at once; afterwards, how it ended.
  void kill();
  // After Read::Ended or kill(): the signal that ended it (0: it exited).
  int endingSignal();

 private:
  ChildProcess(pid_t pid, int socket) : pid_(pid), socket_(socket) {}
  void reap(bool wait);
  // Waits a moment for it to end, then ends it.
  void finish();

  pid_t pid_;
  int socket_;
  bool reaped_ = false;
  int status_ = 0;
  std::string pending_;
};

// In a program started by another: it is ended (SIGTERM) when the one that
// started it ends, so no worker runs on, orphaned.
void endWithParent();

}  // namespace sonavue

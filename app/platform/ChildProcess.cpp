/*
 * Runs a worker joined to this process by a socket pair: the worker's end becomes its standard
 * input and output, and this process keeps the other end. Lines go out with writeLine and come
 * back through readLine, which keeps whatever arrives past a newline for the next call. When its
 * output ends, or the object is destroyed, the worker gets two seconds to exit before SIGKILL, and
 * reap records its status once.
 */
#include "platform/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

extern char** environ;

namespace sonavue {
namespace {

constexpr auto kGraceOnClose = std::chrono::seconds(2);

}  // namespace

std::unique_ptr<ChildProcess> ChildProcess::start(const std::vector<std::string>& argv) {
  if (argv.empty()) return nullptr;
  // Close-on-exec: a worker started by another thread must not keep this one's socket open.
  int ends[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return nullptr;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // dup2 copies carry no close-on-exec flag, so the worker keeps these two while the original
  // descriptors close at exec.
  posix_spawn_file_actions_adddup2(&actions, ends[1], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  // This process then closes its copy of the worker's end, so the worker holds the only one and
  // its exit shows here as end of output.
  posix_spawn_file_actions_destroy(&actions);
  ::close(ends[1]);
  if (spawned != 0) {
    ::close(ends[0]);
    return nullptr;
  }
  return std::unique_ptr<ChildProcess>(new ChildProcess(pid, ends[0]));
}

// Shutting down our writing side first gives the worker end of input, a chance to stop by itself
// within the grace period.
ChildProcess::~ChildProcess() {
  ::shutdown(socket_, SHUT_WR);
  finish();
  ::close(socket_);
}

void ChildProcess::finish() {
  const auto deadline = std::chrono::steady_clock::now() + kGraceOnClose;
  while (!reaped_ && std::chrono::steady_clock::now() < deadline) {
    reap(false);
    if (!reaped_) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (!reaped_) kill();
}

bool ChildProcess::writeLine(const std::string& line) {
  const std::string data = line + "\n";
  std::size_t sent = 0;
  while (sent < data.size()) {
    // No SIGPIPE when it has gone: the caller hears false instead.
    const ssize_t n = ::send(socket_, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    sent += static_cast<std::size_t>(n);
  }
  return true;
}

ChildProcess::Read ChildProcess::readLine(std::string& line, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (true) {
    // A line that is already buffered is returned even when the timeout has passed.
    if (const auto newline = pending_.find('\n'); newline != std::string::npos) {
      line = pending_.substr(0, newline);
      pending_.erase(0, newline + 1);
      return Read::Line;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return Read::TimedOut;
    pollfd fd{socket_, POLLIN, 0};
    // poll waits at most a minute per round; the loop rechecks the deadline, and a poll
    // interrupted by a signal goes round again.
    const int ready = ::poll(&fd, 1, static_cast<int>(std::min<long long>(left.count(), 60000)));
    if (ready < 0 && errno != EINTR) return Read::Ended;
    if (ready <= 0) continue;
    char buffer[65536];
    const ssize_t n = ::recv(socket_, buffer, sizeof buffer, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // Its output has ended: it is ending too, or is made to.
      finish();
      return Read::Ended;
    }
    pending_.append(buffer, static_cast<std::size_t>(n));
  }
}

void ChildProcess::kill() {
  if (reaped_) return;
  ::kill(pid_, SIGKILL);
  reap(true);
}

int ChildProcess::endingSignal() {
  reap(false);
  // Also 0 while it has not ended yet.
  return reaped_ && WIFSIGNALED(status_) ? WTERMSIG(status_) : 0;
}

void ChildProcess::reap(bool wait) {
  if (reaped_) return;
  pid_t done;
  do {
    done = ::waitpid(pid_, &status_, wait ? 0 : WNOHANG);
  } while (done < 0 && errno == EINTR);
  // waitpid gives 0 while the worker still runs; an error, as when there is no such child, also
  // counts as reaped, so it is not waited for again.
  reaped_ = done == pid_ || done < 0;
}

void endWithParent() {
  const pid_t parent = ::getppid();
  ::prctl(PR_SET_PDEATHSIG, SIGTERM);
  // The parent may have ended before the request was made.
  if (::getppid() != parent) ::raise(SIGTERM);
}

}  // namespace sonavue

/*
 * Spawns a program with posix_spawnp and sends its standard output and error into scratch files
 * rather than pipes. It then polls with wait4 until the child ends or the deadline passes, and
 * reads the files back. Because output goes to files, a child that writes a lot is never blocked
 * on a full pipe while the parent polls. ScratchFile owns each descriptor and deletes its file
 * when runSubprocess returns.
 */
#include "platform/Subprocess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <thread>

#include "platform/AtomicFile.h"

extern char** environ;

namespace sonavue {
namespace {

// The limit passed to readFileHead for each stream, 64 MiB (67108864 bytes).
constexpr std::size_t kMaxOutput = 64 * 1024 * 1024;

// A file of its own in the temporary folder, removed when the object goes.
class ScratchFile {
 public:
  ScratchFile() {
    std::string pattern = (std::filesystem::temp_directory_path() / "sonavue-run-XXXXXX").string();
    // mkstemp replaces the XXXXXX in place and creates the file, so path_ is set only when that
    // succeeded; ok() reports it.
    fd_ = ::mkstemp(pattern.data());
    if (fd_ >= 0) path_ = pattern;
  }
  ~ScratchFile() {
    if (fd_ >= 0) {
      ::close(fd_);
      ::unlink(path_.c_str());
    }
  }
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;
  bool ok() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  std::string contents() const { return readFileHead(path_, kMaxOutput).value_or(std::string()); }

 private:
  int fd_ = -1;
  std::string path_;
};

}  // namespace

SubprocessResult runSubprocess(const std::vector<std::string>& argv, std::chrono::milliseconds timeout,
                               Output output) {
  SubprocessResult result;
  ScratchFile out;
  ScratchFile err;
  // A default result has started false and exitCode -1, and that is what callers get when nothing
  // could be spawned.
  if (argv.empty() || !out.ok() || !err.ok()) return result;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Standard input reads from /dev/null, so a child that asks for input sees end of file instead
  // of waiting.
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  if (output == Output::Keep) {
    posix_spawn_file_actions_adddup2(&actions, out.fd(), STDOUT_FILENO);
  } else {
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  }
  posix_spawn_file_actions_adddup2(&actions, err.fd(), STDERR_FILENO);
  std::vector<char*> args;
  // posix_spawnp wants mutable char pointers; the strings belong to argv and outlive the call.
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  const auto started = std::chrono::steady_clock::now();
  const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return result;
  result.started = true;

  const auto deadline = started + timeout;
  int status = 0;
  rusage usage{};
  while (true) {
    const pid_t done = ::wait4(pid, &status, WNOHANG, &usage);
    // EINTR just polls again; any other wait4 error also ends the loop.
    if (done == pid || (done < 0 && errno != EINTR)) break;
    // On timeout the child is killed and then reaped with a blocking wait4, so it leaves no zombie
    // and usage holds its final figures.
    if (std::chrono::steady_clock::now() >= deadline) {
      ::kill(pid, SIGKILL);
      ::wait4(pid, &status, 0, &usage);
      result.timedOut = true;
      break;
    }
    // Polling every half millisecond bounds how late the deadline check can run.
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  result.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  // ru_utime holds seconds plus microseconds: 1 s and 250000 µs give 1.25.
  result.userSeconds = static_cast<double>(usage.ru_utime.tv_sec) + static_cast<double>(usage.ru_utime.tv_usec) / 1e6;
  result.systemSeconds = static_cast<double>(usage.ru_stime.tv_sec) + static_cast<double>(usage.ru_stime.tv_usec) / 1e6;
  result.peakKilobytes = usage.ru_maxrss;
  // Only the case the status shows is filled in: a child killed at the deadline keeps exitCode -1
  // and gets signal 9.
  if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  result.out = out.contents();
  result.err = err.contents();
  return result;
}

}  // namespace sonavue

// A worker process that answers line by line, and the ways it can fail.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/ChildProcess.h"

namespace sonavue {
namespace {

using namespace std::chrono_literals;

TEST(ChildProcess, LinesGoInAndComeBackWithAnyCharacters) {
  auto cat = ChildProcess::start({"cat"});
  ASSERT_TRUE(cat);
  std::string line;
  for (const std::string& sent : std::vector<std::string>{"one", "", "a 'quoted' $(not run) line", std::string(200000, 'x')}) {
    ASSERT_TRUE(cat->writeLine(sent));
    ASSERT_EQ(cat->readLine(line, 5s), ChildProcess::Read::Line);
    EXPECT_EQ(line, sent);
  }
}

TEST(ChildProcess, AWorkerThatDiesOrHangsIsReportedNotWaitedFor) {
  EXPECT_FALSE(ChildProcess::start({"/no/such/program"}));
  EXPECT_FALSE(ChildProcess::start({}));

  auto crashes = ChildProcess::start({"sh", "-c", "read x; kill -SEGV $$"});
  ASSERT_TRUE(crashes);
  ASSERT_TRUE(crashes->writeLine("go"));
  std::string line;
  EXPECT_EQ(crashes->readLine(line, 5s), ChildProcess::Read::Ended);
  EXPECT_EQ(crashes->endingSignal(), 11);
  // Writing to it now fails instead of ending this process with SIGPIPE.
  EXPECT_FALSE(crashes->writeLine("anyone?"));

  auto hangs = ChildProcess::start({"sleep", "30"});
  ASSERT_TRUE(hangs);
  const auto before = std::chrono::steady_clock::now();
  EXPECT_EQ(hangs->readLine(line, 100ms), ChildProcess::Read::TimedOut);
  hangs->kill();
  EXPECT_EQ(hangs->endingSignal(), 9);
  // A worker that ignores the end of its input is ended when it is let go.
  auto stubborn = ChildProcess::start({"sleep", "30"});
  stubborn.reset();
  EXPECT_LT(std::chrono::steady_clock::now() - before, 10s);
}

}  // namespace
}  // namespace sonavue

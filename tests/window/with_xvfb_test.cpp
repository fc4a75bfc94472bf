// tools/with_xvfb, which every window test of the suite runs under: its display server ends with the
// command however the command ends, and nothing the command leaves behind holds the lock, so one test's
// end can never leave every later window test waiting.

#include <signal.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "tests/support.h"

namespace convoy {
namespace {

namespace fs = std::filesystem;

std::string first_line(const fs::path& file) {
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  return line;
}

int exit_status(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

TEST(WithXvfb, TheServerAndTheLockEndWithTheCommandHoweverItEnds) {
  CONVOY_NATIVE_ONLY("runs tools/with_xvfb through a shell");
  if (std::system("command -v Xvfb >/dev/null && command -v flock >/dev/null") != 0) {
    GTEST_SKIP() << "Xvfb or flock is not installed (scripts/setup installs them)";
  }
  struct Case {
    const char* name;
    const char* command;  // $1: a file for the server's pid; $2: one for a process the command leaves behind
    int status;
  };
  const Case cases[] = {
      {"succeeds", "echo \"$CONVOY_XVFB_PID\" >\"$1\"; test -n \"$DISPLAY\"", 0},
      {"fails", "echo \"$CONVOY_XVFB_PID\" >\"$1\"; exit 3", 3},
      {"is killed", "echo \"$CONVOY_XVFB_PID\" >\"$1\"; kill -9 $$", 137},
      // A process left running by the command must not keep the lock held for the next test.
      {"leaves a process behind", "echo \"$CONVOY_XVFB_PID\" >\"$1\"; sleep 300 & echo $! >\"$2\"", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    const fs::path lock = dir / "xvfb.lock", server = dir / "server", left = dir / "left";
    const int status =
        std::system(fmt::format("'{}/tools/with_xvfb' '{}' sh -c '{}' sh '{}' '{}' 2>/dev/null",
                                CONVOY_SOURCE_DIR, lock.string(), c.command, server.string(), left.string())
                        .c_str());
    EXPECT_EQ(exit_status(status), c.status);
    const std::string pid = first_line(server);
    ASSERT_FALSE(pid.empty()) << "the command ran under a server";
    // Its display number may serve another test's server by now, so the process itself is asked.
    EXPECT_NE(::kill(std::stoi(pid), 0), 0) << "the server outlived the command";
    EXPECT_EQ(exit_status(std::system(fmt::format("flock -n '{}' true", lock.string()).c_str())), 0)
        << "the lock is free once the command is done";
    if (const std::string process = first_line(left); !process.empty()) ::kill(std::stoi(process), SIGKILL);
  }
}

}  // namespace
}  // namespace convoy

// The generator is the source of the level and menu scenes: the checked-in JSON must be exactly what
// tools/make_scenes.py writes. Python runs without a shell, so paths with spaces or quotes are safe.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

struct Outcome {
  int spawn_error = 0;  // errno from posix_spawnp: ENOENT when python3 is not on PATH
  int code = -1;        // exit status; -1 when killed by a signal
  std::string output;   // standard output and standard error together
};

Outcome run(const std::vector<std::string>& args) {
  Outcome r;
#ifdef __EMSCRIPTEN__
  static_cast<void>(args);
  r.spawn_error = ENOSYS;
#else
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) {
    r.spawn_error = errno;
    return r;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  r.spawn_error = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  if (r.spawn_error == 0) {
    char buf[4096];
    ssize_t n = 0;
    while ((n = ::read(fds[0], buf, sizeof buf)) > 0 || (n < 0 && errno == EINTR))
      if (n > 0) r.output.append(buf, static_cast<std::size_t>(n));
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  ::close(fds[0]);
#endif
  return r;
}

const fs::path kGenerator = fs::path(CONVOY_SOURCE_DIR) / "tools/make_scenes.py";

// Runs the generator with python3, found on PATH.
Outcome generator(std::vector<std::string> args) {
  args.insert(args.begin(), {"python3", kGenerator.string()});
  return run(args);
}

// A missing python3 fails the test outright: skipping would let scene drift through unseen.
::testing::AssertionResult started(const Outcome& r) {
  if (r.spawn_error == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "could not start python3 (" << std::strerror(r.spawn_error)
                                       << "); the scene check needs it on PATH: scripts/setup installs it";
}

std::string read_file(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST(SceneSources, CheckedInScenesAreWhatTheGeneratorWrites) {
  CONVOY_NATIVE_ONLY("runs python3");
  const Outcome r = generator({"--check"});
  ASSERT_TRUE(started(r));
  EXPECT_EQ(r.code, 0) << "scenes/ differs from tools/make_scenes.py:\n" << r.output;
}

// The generator's checks of its own placement math and dressing, which no scene written today would
// show a fault in (no level turns a parent of what it places).
TEST(SceneSources, GeneratorSelfTestPasses) {
  CONVOY_NATIVE_ONLY("runs python3");
  const Outcome r = generator({"--self-test"});
  ASSERT_TRUE(started(r));
  EXPECT_EQ(r.code, 0) << r.output;
}

// A check that always passed would make the test above worthless: on a copy of the scene folder, a
// hand edit and a missing file are both named, nothing is written, and writing repairs both.
TEST(SceneSources, CheckNamesEditedAndMissingFilesAndWritesNothing) {
  CONVOY_NATIVE_ONLY("runs python3");
  convoy::test::TempDir tmp;
  const fs::path scenes = tmp / "scene copy";
  fs::copy(fs::path(CONVOY_SOURCE_DIR) / "scenes", scenes);
  const fs::path edited = scenes / "MyGaMe 1.json";
  std::string text = read_file(edited);
  const std::string from = "before the snow closes the road", to = "before the snow shuts the road";
  ASSERT_NE(text.find(from), std::string::npos)
      << edited << " has no " << from << " any more; edit another line";
  text.replace(text.find(from), from.size(), to);
  std::ofstream(edited, std::ios::binary) << text;
  fs::remove(scenes / "MainMenu.json");

  const Outcome check = generator({"--check", "--scenes", scenes.string()});
  ASSERT_TRUE(started(check));
  EXPECT_EQ(check.code, 1) << check.output;
  EXPECT_THAT(check.output, HasSubstr("differs: " + edited.string()));
  EXPECT_THAT(check.output, HasSubstr(to));
  EXPECT_THAT(check.output, HasSubstr(from));
  EXPECT_THAT(check.output, HasSubstr("missing: " + (scenes / "MainMenu.json").string()));
  EXPECT_THAT(check.output, Not(HasSubstr("MyGaMe.json")));
  EXPECT_EQ(read_file(edited), text);
  EXPECT_FALSE(fs::exists(scenes / "MainMenu.json"));

  const Outcome write = generator({"--scenes", scenes.string()});
  EXPECT_EQ(write.code, 0) << write.output;
  const Outcome again = generator({"--check", "--scenes", scenes.string()});
  EXPECT_EQ(again.code, 0) << again.output;
}

}  // namespace

// The `convoy` command as users run it: the real binary in a shell, from a working directory outside
// the project, with its output captured in files.

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

// Drives the built convoy binary through a shell and checks its exit status, stdout and stderr.
// The fixture gives each test a fresh temporary folder holding a small scene folder, and
// scenarios, stores and captured output go under it too. One helper writes a scenario and returns
// its path, another runs a command line on it and returns an Outcome. The two capture files are
// overwritten by the next run, so results are read from the Outcome and not from disk. A capture
// file that cannot be opened reads as an empty string, the same as a command that printed nothing.
std::string read_file(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Makes the parent folders first, because an ofstream does not create them. An existing file is
// truncated, and tests rely on that to replace bare.json with another scene.
void write_file(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

// Single-quoted for the shell; the paths used here never hold a quote themselves.
std::string sh_quote(const fs::path& p) { return fmt::format("'{}'", p.string()); }

// The code stays -1 unless the shell exited normally, so -1 cannot be confused with an exit
// status, which runs from 0 to 255.
struct Outcome {
  int code = -1;
  std::string out, err;
};

// A scene folder with the project's demo scene and a small scene of our own, so nothing here depends
// on the game's scenes; and a place for scenarios and stores.
class CliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CONVOY_NATIVE_ONLY("runs the convoy binary through a shell");
    // The counter separates tests within one process, the process id separates test processes
    // running side by side, and the random number guards against a folder left behind by an
    // earlier process with the same id.
    static std::atomic<int> counter{0};
    dir_ = fs::temp_directory_path() /
           fmt::format("convoy-cli-test-{}-{}-{}", ::getpid(), std::random_device{}(), counter++);
    // Needs dir_ to be set, since scenes() is built from it, and must come before the copy, which
    // does not create folders.
    fs::create_directories(scenes());
    fs::copy_file(fs::path(CONVOY_SOURCE_DIR) / "scenes/Demo.json", scenes() / "Demo.json");
    // The object Broken carries nothing but a DemoBeacon. Calling DemoBeacon.Reset on it prints
    // "Broken: armed" and raises a script fault, which the exit status test uses as its source of
    // faults.
    write_file(scenes() / "bare.json", R"({ "objects": [
      { "id": "broken", "name": "Broken", "parts": [ { "type": "DemoBeacon", "fields": { "Delay": 0, "From": 0 } } ] }
    ] })");
    // Scenarios load scenes by the names given here, so bare.json is reached with "load Bare". A
    // run checks the listed files up front, so a broken bare.json also stops a scenario that loads
    // only Demo.
    write_file(scenes() / "build.json", R"({ "scenes": [ { "name": "Demo", "file": "Demo.json" },
                                                          { "name": "Bare", "file": "bare.json" } ] })");
  }
  // Uses the overload that reports through an error code, so a folder that cannot be removed does
  // not throw and turn a passed test into a failed one.
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  fs::path scenes() const { return dir_ / "scenes"; }

  // Runs `convoy ARGS` from /tmp, with an optional environment prefix.
  Outcome convoy(const std::string& args, const std::string& env = "") {
    const fs::path out = dir_ / "stdout", err = dir_ / "stderr";
    // args goes in unquoted so that the shell splits it into words; callers must pass paths
    // through sh_quote. env stands directly before the binary, so it can be plain assignments or a
    // command such as "env -u NAME". The redirections bind to the convoy command and not to the
    // cd.
    const std::string command = fmt::format("cd /tmp && {} {} {} >{} 2>{}", env, sh_quote(CONVOY_BINARY),
                                            args, sh_quote(out), sh_quote(err));
    const int status = std::system(command.c_str());
    Outcome o;
    // system() returns a wait status, not an exit code, so it has to be unpacked. This is the
    // status of the shell: a convoy process killed by a signal normally shows up as 128 plus the
    // signal number, while -1 means the shell itself did not exit normally or could not be
    // started.
    o.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    o.out = read_file(out);
    o.err = read_file(err);
    return o;
  }

  // Writes the text under the test's folder and returns the full path, which stays valid although
  // commands run from /tmp. Any file name works, so tests also use it for .json and .txt files;
  // reusing a name replaces the earlier text.
  fs::path scenario(const std::string& name, const std::string& text) {
    write_file(dir_ / name, text);
    return dir_ / name;
  }

  fs::path dir_;
};

TEST_F(CliTest, HelpOfEverySubcommandNamesItsOptions) {
  // Each entry pairs an argument line with words its help must hold. They are looked for anywhere
  // in stdout, so the help can be reordered or reworded around them without touching this table.
  const std::pair<const char*, std::vector<const char*>> cases[] = {
      {"--help", {"run", "store", "validate", "play"}},
      // Bare `convoy` is someone asking what it does.
      {"", {"Usage: convoy", "run", "store", "validate", "play"}},
      {"run --help",
       {"SCENARIO", "--store", "--memory-store", "--allow-faults", "--seed", "--scenes", "expect log",
        "expect fault", "body ID kinematic|dynamic", "100000000 frames", "64 MiB", "Exit status"}},
      {"store --help", {"dump"}},
      {"store dump --help", {"--store", "XDG_DATA_HOME"}},
      {"validate --help", {"FILE", "--scenes", "64 MiB"}},
      {"autoplay --help", {"--set", "--level", "--scenes", "Exit status"}},
  };
  for (const auto& [args, words] : cases) {
    SCOPED_TRACE(args);
    const Outcome o = convoy(args);
    EXPECT_EQ(o.code, 0) << o.err;
    for (const char* w : words) EXPECT_THAT(o.out, HasSubstr(w));
  }
}

// One level of the project's scenes, and the options that name no level, each refused with what there is.
TEST_F(CliTest, AutoplayPlaysTheLevelsAskedForAndRefusesOnesThatAreNot) {
  const Outcome one = convoy("autoplay --set MyGaMe --level 1");
  EXPECT_EQ(one.code, 0) << one.err;
  // The spacing is part of the check: a one-digit level is padded to two columns, so it lines up
  // with a line such as "level 16" in the test below. Level lines go to stdout and the closing
  // summary to stderr.
  EXPECT_THAT(one.out, HasSubstr("MyGaMe    level  1  won"));
  EXPECT_THAT(one.err, HasSubstr("1 of 1 level won within its time limit"));
  const std::pair<const char*, const char*> refused[] = {
      {"autoplay --set Nowhere", R"(the level sets are "MyGaMe" and "MyGaMe 1")"},
      {"autoplay --level 21 --set MyGaMe", R"("MyGaMe" has levels 1 to 20)"},
      {"autoplay --level 0", "--level"},
      {"autoplay --level x", "--level"},
      {"autoplay --scenes /nowhere", "/nowhere"},
  };
  for (const auto& [args, message] : refused) {
    SCOPED_TRACE(args);
    const Outcome o = convoy(args);
    EXPECT_EQ(o.code, 2);
    EXPECT_THAT(o.err, HasSubstr(message));
    // Nothing on stdout shows that the arguments were refused before any level was reported as
    // played.
    EXPECT_EQ(o.out, "");
  }
}

// A level the bot cannot win is named with why, and the run exits 1: here the low beam of level 16 is
// moved from beside the road onto its middle, where no driver can go round it.
TEST_F(CliTest, AutoplaySaysWhyALevelWasNotWonAndExitsOne) {
  const fs::path copy = dir_ / "scenes copy";
  // Without the recursive option this creates the target and copies only the files directly inside
  // the folder. The test edits the copy, so the project's scenes stay as they are, and the space
  // in the folder name makes the quoting of --scenes matter.
  fs::copy(fs::path(CONVOY_SOURCE_DIR) / "scenes", copy);
  std::string scene = read_file(copy / "MyGaMe.json");
  // Has to match the scene file byte for byte, indentation and line breaks included. It runs from
  // the beam's id to its first coordinate, so the edit cannot land on another object's position.
  const std::string beside =
      "\"id\": \"Level16LowBeam\",\n   \"parent\": \"Level16\",\n   \"position\": [\n    1492.18,";
  // Must be an ASSERT: replace() with npos as its position would throw before the message could
  // explain what has to be updated.
  ASSERT_NE(scene.find(beside), std::string::npos) << "level 16's beam moved; move it onto the road again";
  // The last 8 characters of the pattern are "1492.18,". Cutting them off and appending "1498.6,"
  // moves the beam by 6.42 along the first coordinate and leaves the rest of the entry unchanged.
  scene.replace(scene.find(beside), beside.size(), beside.substr(0, beside.size() - 8) + "1498.6,");
  write_file(copy / "MyGaMe.json", scene);
  const Outcome o = convoy("autoplay --set MyGaMe --level 16 --scenes " + sh_quote(copy));
  // A level that was played and not won gives 1, while arguments that name no level give 2, so a
  // script can tell a failed level from a wrong call.
  EXPECT_EQ(o.code, 1) << o.err;
  EXPECT_THAT(o.out, HasSubstr("level 16  FAILED"));
  EXPECT_THAT(o.out, HasSubstr("\"Level Failed by Head Crash\""));
  EXPECT_THAT(o.err, HasSubstr("0 of 1 level won"));
}

TEST_F(CliTest, BadArgumentsExitWithTwo) {
  // In order: an unknown subcommand, a missing scenario, two options that exclude each other, a
  // subcommand missing its own subcommand, and a value given to a plain flag. Bare "store" is
  // refused here although bare "convoy" prints its help and exits 0.
  for (const char* args : {"fly", "run", "run x.scenario --store a.db --memory-store", "store",
                           "run x.scenario --allow-faults=no"}) {
    SCOPED_TRACE(args);
    EXPECT_EQ(convoy(args).code, 2);
  }
}

TEST_F(CliTest, TheDemoScenarioPassesFromAnotherDirectoryWithItsDebugLinesOnStdout) {
  // The scenario path is relative to the project and the command runs in /tmp, so the working
  // directory alone does not lead to the file. The closing line on stderr still names the path as
  // it was typed.
  const Outcome o = convoy("run scenarios/demo.scenario --memory-store --scenes " + sh_quote(scenes()));
  EXPECT_EQ(o.code, 0) << o.err;
  // Nothing on stderr but the closing lines: no fault, no store problem.
  EXPECT_THAT(o.err, ::testing::MatchesRegex("convoy run: scenarios/demo.scenario: every expectation held "
                                             "\\([0-9]+ frames\\)\n"
                                             "no level won or failed; the run ended in scene \"Demo\" after "
                                             "[0-9.]+ s of game time\n"));
  EXPECT_THAT(o.out, ::testing::StartsWith("Checkpoint: armed, ping in 2.5 s\nCheckpoint: countdown 3\n"));
  // The line breaks on both sides tie the match to a whole line, so a longer line that merely
  // contains these words does not count.
  EXPECT_THAT(o.out, HasSubstr("\nCheckpoint: ping\n"));
  EXPECT_THAT(o.out, HasSubstr("\nCheckpoint: Truck entered (hit 6)\n"));
  EXPECT_THAT(o.out, ::testing::EndsWith("\nCheckpoint: volume 25%\n"));
}

TEST_F(CliTest, RunExitStatusSaysWhetherTheScenarioHeld) {
  struct Case {
    const char* text;
    const char* args;  // after the scenario, --memory-store and --scenes
    int code;
    const char* stdout_has;
    const char* stderr_has;
  };
  const Case cases[] = {
      {"load Demo\nexpect text Status \"4\"\n", "", 1, "Checkpoint: countdown 3\n",
       "t.scenario:2: expect text Status \"4\": found \"3\""},
      {"load Demo\nwait two\n", "", 2, "", "t.scenario:2: expected seconds, found \"two\""},
      {"load Nowhere\n", "", 2, "", "t.scenario:1: scene \"Nowhere\" is not in the build list"},
      // A fault no expectation accounts for fails the run, with the fault line and its step.
      {"load Bare\ncall Broken DemoBeacon.Reset\n", "", 1, "Broken: armed\n",
       "t.scenario:2: call Broken DemoBeacon.Reset: unexpected script fault in DemoBeacon.Reset (object "
       "'Broken')"},
      {"load Bare\ncall Broken DemoBeacon.Reset\nexpect fault \"DemoBeacon.Reset (object 'Broken')\"\n", "",
       0, "Broken: armed\n", "every expectation held"},
      {"load Bare\ncall Broken DemoBeacon.Reset\n", "--allow-faults", 0, "Broken: armed\n", "allowed: "},
      {"load Bare\ncall Broken DemoBeacon.Reset\n", "--allow-faults", 0, "",
       "every expectation held (1 frames; script faults allowed by --allow-faults)"},
      // Past the frame limit: refused before a frame runs, never a pass.
      {"load Demo\nwait 1e300\n", "", 2, "", "t.scenario:2: waiting 1e+300 s at a frame time of"},
      {"dt 1e-320\nwait 1\n", "", 2, "", "t.scenario:1: a frame time of 1e-320 s is 0 as the engine's float"},
      {"frames 100000001\n", "", 2, "", "t.scenario:1: frames 100000001 is more than the 100000000 frames"},
      {"load Demo\n", "--seed 18446744073709551615", 0, "", "every expectation held"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const fs::path file = scenario("t.scenario", c.text);
    const Outcome o = convoy(
        fmt::format("run {} --memory-store --scenes {} {}", sh_quote(file), sh_quote(scenes()), c.args));
    EXPECT_EQ(o.code, c.code) << o.err;
    EXPECT_THAT(o.out, HasSubstr(c.stdout_has));
    EXPECT_THAT(o.err, HasSubstr(c.stderr_has));
    // Refused input must not run even in part. "load Demo" followed by "wait two" shows it: had
    // the first line run before the second was read, the scene's "Checkpoint: armed" line would be
    // on stdout.
    if (c.code == 2) {
      EXPECT_EQ(o.out, "");
    }
  }
  // Scene files are checked before anything runs, even ones the scenario never loads.
  write_file(scenes() / "bare.json", R"({ "objects": [ { "id": "x", "parts": [ { "type": "Nope" } ] } ] })");
  const Outcome o = convoy(fmt::format("run {} --memory-store --scenes {}",
                                       sh_quote(scenario("t.scenario", "load Demo\n")), sh_quote(scenes())));
  EXPECT_EQ(o.code, 2);
  EXPECT_EQ(o.out, "");
  EXPECT_THAT(o.err, HasSubstr("bare.json"));
}

TEST_F(CliTest, StoreDumpListsWhatARunStoredSortedWithTypes) {
  // The data folder does not exist yet, so the run has to create it along with the store.
  const fs::path store = dir_ / "data/progress.db";
  // The keys are set out of order, so the sorted dump below cannot come from insertion order. The
  // doubled backslash puts a backslash and an n into the scenario, which its reader turns into a
  // real line break inside the key.
  const fs::path file = scenario(
      "write.scenario", "set Coins 450\nsetf \"My Speed\" 1.5\nset Alpha -3\nset \"Two\\nlines\" 2\n");
  Outcome o = convoy(
      fmt::format("run {} --store {} --scenes {}", sh_quote(file), sh_quote(store), sh_quote(scenes())));
  // Stops here on failure, because a dump of a store that was not written would only hide the
  // first error.
  ASSERT_EQ(o.code, 0) << o.err;

  o = convoy("store dump --store " + sh_quote(store));
  EXPECT_EQ(o.code, 0) << o.err;
  // A key that holds a line break stays on its line, written as the scenario wrote it.
  EXPECT_EQ(o.out, "Alpha int -3\nCoins int 450\n\"My Speed\" float 1.5\n\"Two\\nlines\" int 2\n");

  // A store that holds nothing says so in a line.
  const fs::path empty = dir_ / "data/empty.db";
  o = convoy(fmt::format("run {} --store {} --scenes {}", sh_quote(scenario("none.scenario", "frames 1\n")),
                         sh_quote(empty), sh_quote(scenes())));
  ASSERT_EQ(o.code, 0) << o.err;
  // This run set no values, yet its store file exists afterwards: the dump answers that the store
  // is empty, not that it does not exist as for the missing one below.
  o = convoy("store dump --store " + sh_quote(empty));
  EXPECT_EQ(o.code, 0) << o.err;
  EXPECT_EQ(o.out, "the store is empty\n");

  // A missing store reads as empty and stays missing.
  const fs::path none = dir_ / "none/progress.db";
  o = convoy("store dump --store " + sh_quote(none));
  EXPECT_EQ(o.code, 0);
  EXPECT_EQ(o.out, "");
  EXPECT_THAT(o.err, HasSubstr("does not exist"));
  // Checks the parent folder and not just the file, so a dump that prepared a place for the store
  // would fail too.
  EXPECT_FALSE(fs::exists(none.parent_path()));
}

TEST_F(CliTest, TheDefaultStoreFollowsXdgDataHomeThenHome) {
  const fs::path xdg = dir_ / "xdg", home = dir_ / "home";
  const fs::path file = scenario("write.scenario", "set Coins 7\n");
  // An empty XDG_DATA_HOME counts as unset and falls back to HOME. The third case removes the
  // variable altogether through env, because an assignment could only make it empty.
  const std::pair<std::string, fs::path> cases[] = {
      {"XDG_DATA_HOME=" + sh_quote(xdg) + " HOME=" + sh_quote(home), xdg / "convoy/progress.db"},
      {"XDG_DATA_HOME= HOME=" + sh_quote(home), home / ".local/share/convoy/progress.db"},
      {"env -u XDG_DATA_HOME HOME=" + sh_quote(home), home / ".local/share/convoy/progress.db"},
  };
  for (const auto& [env, expected] : cases) {
    SCOPED_TRACE(env);
    std::error_code ignored;
    // The second and third cases expect the same path, so a store left by one would satisfy the
    // existence check of the next.
    fs::remove_all(xdg, ignored);
    fs::remove_all(home, ignored);
    const Outcome run = convoy(fmt::format("run {} --scenes {}", sh_quote(file), sh_quote(scenes())), env);
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_TRUE(fs::exists(expected));
    // The dump gets no --store either, so finding the coins shows that both subcommands resolve
    // the default path alike.
    const Outcome dump = convoy("store dump", env);
    EXPECT_EQ(dump.out, "Coins int 7\n");
  }
}

TEST_F(CliTest, ValidateSaysOkPerGoodFileAndWhatIsWrongWithABadOne) {
  const fs::path good_scenario =
      scenario("good.scenario", "load Demo\nexpect scene Demo\nexpect fault \"DemoBeacon.Reset\"\n");
  const std::string scenes_arg = " --scenes " + sh_quote(scenes());
  // A scene, a scenario and a build list are told apart in one call, and the ok lines follow the
  // order of the arguments.
  Outcome o = convoy(fmt::format("validate {} {} {}", sh_quote(scenes() / "Demo.json"),
                                 sh_quote(good_scenario), sh_quote(scenes() / "build.json")) +
                     scenes_arg);
  EXPECT_EQ(o.code, 0) << o.err;
  EXPECT_EQ(o.out, fmt::format("ok {}\nok {}\nok {}\n", (scenes() / "Demo.json").string(),
                               good_scenario.string(), (scenes() / "build.json").string()));

  // Building the table also writes the files. In long.scenario, 1000000 s at 0.001 s a frame makes
  // 1000000000 frames, ten times the limit of 100000000, so the count is worked out without
  // running anything.
  const std::pair<fs::path, const char*> bad[] = {
      {scenario("bad.json", R"({ "objects": [ { "id": "x", "parts": [ { "type": "Nope" } ] } ] })"),
       "unknown class \"Nope\""},
      {scenario("bad.scenario", "load Demo\nexpect shine x\n"),
       "bad.scenario:2: unknown expectation \"shine\""},
      {scenario("lost.scenario", "load Lost\n"), "lost.scenario:1: scene \"Lost\" is not in the build list"},
      {scenario("fault.scenario", "load Demo\nexpect fault \"\"\n"),
       "fault.scenario:2: expect fault needs a part"},
      {scenario("long.scenario", "dt 0.001\nwait 1e6\n"),
       "long.scenario:2: waiting 1000000 s at a frame time of 0.001 s takes 1000000000 frames"},
      {scenario("notes.txt", "hello\n"), "not a scene file (.json) or a scenario (.scenario)"},
  };
  for (const auto& [file, message] : bad) {
    SCOPED_TRACE(file.string());
    // A good file goes first in the same call: it must still get its ok line, while the bad one
    // after it decides the exit status.
    o = convoy(fmt::format("validate {} {}", sh_quote(good_scenario), sh_quote(file)) + scenes_arg);
    EXPECT_EQ(o.code, 2);
    EXPECT_EQ(o.out, fmt::format("ok {}\n", good_scenario.string()));
    EXPECT_THAT(o.err, HasSubstr(message));
    EXPECT_THAT(o.out, Not(HasSubstr(file.filename().string())));
  }
}

// Input that used to pass as success, or hang: each is refused with exit status 2 and says what is wrong.
// Every problem of a scenario, by line, in one pass: bad lines, unknown classes, and objects no scene it
// loads holds (a misspelt button, a path whose child is not under that parent), while what a scene
// holds by name, file id, path or template passes, and so does `expect gone` of anything.
TEST_F(CliTest, ValidateListsEveryProblemOfAScenarioByLineAndTheObjectsNoSceneHolds) {
  // Replaces the fixture's Bare scene. OK Button is a child of Panel, so "Panel/OK Button" is a
  // valid path and the reverse is not, and Blast exists only inside a template.
  write_file(scenes() / "bare.json", R"({ "objects": [
      { "id": "panel", "name": "Panel" },
      { "id": "ok", "name": "OK Button", "parent": "panel", "parts": [ { "type": "Button" } ] } ],
    "templates": [ { "id": "blast", "objects": [ { "id": "b", "name": "Blast" } ] } ] })");
  const fs::path file = scenario("many.scenario",
                                 "load Demo\n"
                                 "click \"Reset Buton\"\n"
                                 "wait -1\n"
                                 "call truck Nope.Op\n"
                                 "expect gone Whatever\n"
                                 "load Bare\n"
                                 "click \"Panel/OK Button\"\n"
                                 "expect shown Blast\n"
                                 "expect shown \"OK Button/Panel\"\n"
                                 "touch Truck Checkpont\n");
  const Outcome o = convoy(fmt::format("validate {} --scenes {}", sh_quote(file), sh_quote(scenes())));
  EXPECT_EQ(o.code, 2);
  EXPECT_EQ(o.out, "");
  // Becomes part of a regular expression, where the dots of the path match any character,
  // themselves included. MatchesRegex has to match the whole text, so the problems must come in
  // line order with nothing reported for the other lines.
  const std::string at = file.string() + ":";
  EXPECT_THAT(o.err, ::testing::MatchesRegex(
                         fmt::format("{0}2: click \"Reset Buton\": no object \"Reset Buton\"[^\n]*\n"
                                     "{0}3: cannot wait a negative time\n"
                                     "{0}4: unknown script class \"Nope\"\n"
                                     "{0}9: [^\n]*no object \"OK Button/Panel\"[^\n]*\n"
                                     "{0}10: touch Truck Checkpont: no object \"Checkpont\"[^\n]*\n",
                                     at)));

  // A file with more problems than are listed says so.
  std::string lots = "load Demo\n";
  // Gives 25 problems, Nothing0 to Nothing24. The first 20 end at Nothing19, so Nothing20 is the
  // first name that must be missing from the output.
  for (int i = 0; i < 25; ++i) lots += fmt::format("click Nothing{}\n", i);
  const Outcome cut = convoy(
      fmt::format("validate {} --scenes {}", sh_quote(scenario("lots.scenario", lots)), sh_quote(scenes())));
  EXPECT_THAT(cut.err, HasSubstr("lots.scenario: more than 20 problems; the first 20 are shown\n"));
  EXPECT_THAT(cut.err, HasSubstr("Nothing19"));
  EXPECT_THAT(cut.err, Not(HasSubstr("Nothing20")));
}

TEST_F(CliTest, BadInputIsRefusedWithExitTwoNamingTheFileAndWhatIsWrong) {
  const fs::path good = scenario("good.scenario", "load Demo\n");
  // These folders carry the extensions of real input, so they get past the check of the file name
  // and are refused for being folders.
  fs::create_directories(dir_ / "folder.scenario");
  fs::create_directories(dir_ / "folder.json");
  // Opening a FIFO for reading normally blocks until something opens it for writing, so the
  // command has to look at the file type first or this case would hang.
  ASSERT_EQ(::mkfifo((dir_ / "fifo.scenario").c_str(), 0600), 0);
  // Reading /dev/zero never reaches an end. Going through a link with a .json name also checks
  // that the type is taken from the link's target.
  fs::create_symlink("/dev/zero", dir_ / "zeros.json");
  std::ofstream(dir_ / "huge.scenario").close();
  // Makes the file 67108865 bytes long, one more than the 64 MiB allowed. Growing it this way
  // saves writing the bytes out, and on most file systems they take up no disk space.
  fs::resize_file(dir_ / "huge.scenario", (std::uintmax_t{64} << 20) + 1);
  // 1e999 is beyond the range of a double. The number starts at column 29 of the second line,
  // which is the position the expected message gives.
  write_file(dir_ / "far.json", "{ \"objects\": [\n  { \"id\": \"a\", \"position\": [1e999, 0, 0] } ] }");
  write_file(dir_ / "list/build.json", R"({ "scenes": [ { "name": "Demo", "file": "" } ] })");
  // The listed name "sub" is a real folder, created on the next line, unlike the empty name in the
  // list above, which is refused for its form.
  write_file(dir_ / "listdir/build.json", R"({ "scenes": [ { "name": "Demo", "file": "sub" } ] })");
  fs::create_directories(dir_ / "listdir/sub");
  const std::string scenes_arg = " --scenes " + sh_quote(scenes());
  // Shared by two cases, since validate on the build list and run on its folder must report the
  // problem in the same words.
  const std::string listed_dir = (dir_ / "listdir/build.json").string() + ": scene \"Demo\": file " +
                                 (dir_ / "listdir/sub").string() + " is a directory, not a scene file";
  // Each pair is an argument line and a part of the message expected on stderr. The numeric cases
  // sit just past the limits: 18446744073709551616 is one more than the largest seed and
  // 9223372036854775808 one more than the largest frame count. A leading zero, as in 010, is
  // refused and not read as 8 or 10.
  const std::pair<std::string, std::string> cases[] = {
      {"run " + sh_quote(dir_ / "folder.scenario") + " --memory-store" + scenes_arg,
       (dir_ / "folder.scenario").string() + ": is a directory, not a file"},
      {"validate " + sh_quote(dir_ / "folder.scenario"),
       (dir_ / "folder.scenario").string() + ": is a directory, not a file"},
      {"validate " + sh_quote(dir_ / "folder.json"),
       (dir_ / "folder.json").string() + ": is a directory, not a file"},
      {"run " + sh_quote(dir_ / "fifo.scenario") + " --memory-store" + scenes_arg,
       (dir_ / "fifo.scenario").string() + ": is a FIFO, not a regular file"},
      {"validate " + sh_quote(dir_ / "zeros.json"),
       (dir_ / "zeros.json").string() + ": is a device, not a regular file"},
      {"run " + sh_quote(dir_ / "huge.scenario") + " --memory-store" + scenes_arg,
       (dir_ / "huge.scenario").string() +
           ": is larger than the 67108864 bytes (64 MiB) an input file may hold"},
      {"validate " + sh_quote(dir_ / "far.json"),
       (dir_ / "far.json").string() +
           ": malformed JSON: number overflow parsing '1e999' (line 2, column 29)"},
      {"validate " + sh_quote(dir_ / "list/build.json"),
       (dir_ / "list/build.json").string() + ": scene \"Demo\": file \"\" names a folder, not a scene file"},
      {"validate " + sh_quote(dir_ / "listdir/build.json"), listed_dir},
      {"run " + sh_quote(good) + " --memory-store --scenes " + sh_quote(dir_ / "listdir"), listed_dir},
      {"run " + sh_quote(good) + " --store ''" + scenes_arg, "convoy run: --store is empty; give the path"},
      {"run " + sh_quote(good) + " --store " + sh_quote(dir_ / "folder.json") + scenes_arg,
       "convoy run: " + (dir_ / "folder.json").string() + ": is a directory, not a store file"},
      {"run " + sh_quote(good) + " --store " + sh_quote(dir_ / "fifo.scenario") + scenes_arg,
       "convoy run: " + (dir_ / "fifo.scenario").string() + ": is not a regular file, not a store file"},
      {"store dump --store ''", "convoy store dump: --store is empty"},
      {"store dump --store " + sh_quote(dir_ / "folder.json"), "is a directory, not a store file"},
      {"run " + sh_quote(good) + " --memory-store --scenes ''", "convoy run: --scenes is empty"},
      {"validate " + sh_quote(good) + " --scenes ''", "convoy validate: --scenes is empty"},
      {"run '' --memory-store" + scenes_arg, "convoy run: the scenario path is empty"},
      {"validate ''", "\"\": an empty path names no file"},
      // The outputs of a session are checked before it starts, so a session played by hand is never lost
      // at its end.
      {"play --memory-store --screenshot ''", "convoy play: --screenshot is empty; give the path"},
      {"play --memory-store --record ''", "convoy play: --record is empty; give the path"},
      {"play --memory-store --screenshot " + sh_quote(dir_ / "folder.json"),
       "convoy play: --screenshot " + (dir_ / "folder.json").string() + ": is a directory, not a file"},
      {"play --memory-store --record " + sh_quote(dir_ / "missing/session.scenario"),
       "convoy play: --record " + (dir_ / "missing/session.scenario").string() +
           ": cannot be created: its folder " + (dir_ / "missing").string() + " does not exist"},
      {"play --memory-store --screenshot /sys/shot.png",
       "convoy play: --screenshot /sys/shot.png: cannot be created: "},
      // Numbers are read in decimal with their range checked, and the message names the option.
      {"run " + sh_quote(good) + " --memory-store --seed -1" + scenes_arg, "convoy run: --seed \"-1\": "},
      {"run " + sh_quote(good) + " --memory-store --seed 18446744073709551616" + scenes_arg,
       "convoy run: --seed \"18446744073709551616\": write a whole number from 0 to 18446744073709551615"},
      {"run " + sh_quote(good) + " --memory-store --seed 010" + scenes_arg, "convoy run: --seed \"010\": "},
      {"play --memory-store --seed 010", "convoy play: --seed \"010\": "},
      {"play --memory-store --frames 9223372036854775808",
       "convoy play: --frames \"9223372036854775808\": write a whole number from 1 to 9223372036854775807"},
  };
  for (const auto& [args, message] : cases) {
    SCOPED_TRACE(args);
    // The environment points at a store of its own, so a fallback to the default would show.
    const Outcome o = convoy(args, "XDG_DATA_HOME=" + sh_quote(dir_ / "xdg"));
    EXPECT_EQ(o.code, 2) << o.err;
    EXPECT_THAT(o.err, HasSubstr(message));
    // Checks for "ok " and not for empty output, so what matters is that no file of a refused call
    // is reported as good.
    EXPECT_THAT(o.out, Not(HasSubstr("ok ")));
    // The default store would be created under this folder, so its absence shows that an empty or
    // unusable --store was not quietly replaced by the default.
    EXPECT_FALSE(fs::exists(dir_ / "xdg"));
  }
}

}  // namespace

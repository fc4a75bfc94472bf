// The scenario language end to end, in-process: every step against a small scene, failures that name
// their line, lines refused before anything runs, the log cursors, frame counting and the store.

#include <map>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/scenario_parser.h"
#include "app/scenario_words.h"
#include "store/progress_store.h"
#include "tests/app/scenario_fixture.h"

namespace convoy {
namespace {

using test::joined;
using test::ScenarioTest;
using test::write_file;

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// Order matters in this one long script, as each step builds on the state the earlier ones left.
// Moving Car into the trigger gives Hits 1, the touch raises it to 2, and clicking Go Button runs
// DemoBeacon.Reset through its onClick binding, which brings Hits back to 0. The wait of 1.1 s is
// there to pass the beacon's Delay of 1, so that the ping and the next countdown value are logged.
// New steps belong where they don't disturb counts or log lines that later expectations rely on.
TEST_F(ScenarioTest, EveryStepAndExpectationHoldsOnAFaithfulRun) {
  // The sc delimiter is needed because the script holds a closing parenthesis followed by a quote,
  // as in (hit 1)", which would end a plain raw string. The row with "within 1" is about 0.92 m
  // from the car, since 0.6 and 0.7 combine as a distance; their plain sum, 1.3, would miss. The
  // fault from Broken is matched by expect fault, so the run can still end with 0 although run()
  // leaves allow_faults off.
  const RunResult r = run(R"sc(# Each step kind once, as a user would write them.
load Yard                                 # the load frame starts the beacon
expect scene Yard
expect scene 0
expect log "Beacon: armed, ping in 1 s"
expect text Count "2"
expect text Sign "a \"quoted\" # sign"   # the hash inside quotes is text
expect text Panel/Sign "inside"
expect text panelSign "inside"
expect shown Locked
expect hidden Tucked

wait 1.1
expect log "Beacon: ping"
expect log "Beacon: countdown 1"

move Car 0 0 10
expect position Car 0 0 10
expect position Car 0.6 0 9.3 within 1
frames 1
expect log "Beacon: Car entered (hit 1)"
expect key Hits 1
expect key HitZ 10.0
touch Car Beacon
expect key Hits 2
click "Go Button"
expect key Hits 0
expect text Count "ready"
click go

call Beacon DemoBeacon.Pace 200
expect timescale 2
call Beacon DemoBeacon.Volume 40
expect volume 0.4
set Level 7
setf "Two words" 0.5
expect key Level 7
expect key "Two words" 0.5
expect key Unwritten 0
expect key Unwritten 0.0

expect body Car kinematic
expect slider Gauge 0.25
expect flag Gauge isIdle true
expect flag Gauge isWalking false       # never set reads false
expect sound Gauge stopped
expect collider Car enabled
expect script Car DemoMover enabled
expect gone Nobody
expect camera Cam
expect facing Car Beacon
expect tagged Nothing 0
expect animator Gauge enabled
press go
lift go

call Broken DemoBeacon.Reset          # a fault the run expects
expect error "DemoBeacon.Reset (object 'Broken')"
expect fault "DemoBeacon.Reset (object 'Broken')"

load 1
expect scene Other Place
expect scene "Other Place"
expect text Marker "other"
)sc");
  // The messages and error lines are streamed in because the exit code alone would not tell which
  // step of the script failed.
  EXPECT_EQ(r.exit_code, 0) << joined(r.messages) << joined(r.error_lines);
  EXPECT_THAT(r.messages, ::testing::IsEmpty());
}

// Each row fails on the line after its setup; the run stops there, so the trailing Ping never logs.
struct FailingCase {
  // Either empty or exactly one step without its newline. A setup of two lines would shift the
  // failing step away from the line number the test works out.
  const char* setup;
  // The step that must fail. It is also looked for word for word in the message, so it has to be
  // written just as the report repeats it.
  const char* line;
  // A part of the message that tells what the run saw instead, or why the step could not be
  // carried out.
  const char* found;
};

// A well-formed step that does not hold ends the run with exit code 1, unlike the code 2 of a line
// that cannot be accepted at all. Every row loads Yard afresh and passes no store file, so the
// keys one row sets don't reach the next.
TEST_F(ScenarioTest, AFailedStepNamesFileLineTheStepAndWhatWasFound) {
  // The values found come from kYard, so editing that scene can break rows here. Beacon stands at
  // z 10 with no turn and looks along +z, while Car is at the origin behind it: hence 180.0
  // degrees off. The 3 log lines are those present after the load. For keys the written form picks
  // the type: 3.0 does not match a stored int 3, nor does 1 match a float 1.5.
  const FailingCase cases[] = {
      {"", "expect shown Tucked", "found hidden"},
      {"", "expect hidden Locked", "found shown"},
      {"", R"(expect text Sign "nope")", R"(found "a \"quoted\" # sign")"},
      {"", R"(expect text Car "x")", R"(object "Car" has no Text)"},
      {"", "expect position Car 1 0 0", "found 0 0 0"},
      {"", "expect key Hits 1", "found nothing stored under that key"},
      {"set Level 3", "expect key Level 4", "found int 3"},
      {"set Level 3", "expect key Level 3.0", "found int 3"},
      {"setf Speed 1.5", "expect key Speed 1", "found float 1.5"},
      {"", "expect scene Other Place", R"(found "Yard" (build index 0))"},
      {"", R"(expect log "never written")", "found no such line among the 3 log lines"},
      {"", R"(expect error "nothing")", "found no error line written since the previous expect error"},
      {"", "expect timescale 0.5", "found 1"},
      {"", "expect volume 0.2", "found 1"},
      {"", "click Locked", R"(button "Locked" is not interactable)"},
      {"", "click Tucked", R"(button "Tucked" is hidden)"},
      {"", "click Ghost", R"(no object "Ghost")"},
      {"", "click Sign", R"(object "Sign" has no Button)"},
      {"", "click Panel/Nothing", R"(no object "Panel/Nothing")"},
      {"", "call Sign DemoBeacon.Reset", R"(object "Sign" has no DemoBeacon script)"},
      {"", "touch Car Ghost", R"(no object "Ghost")"},
      {"", "move Ghost 1 2 3", R"(no object "Ghost")"},
      {"", "expect body Car dynamic", "found kinematic"},
      {"", "expect slider Gauge 0.5", "found 0.25"},
      {"", "expect flag Gauge isIdle false", "found true"},
      {"", "expect sound Gauge playing", "found stopped"},
      {"", "expect collider Car disabled", "found enabled"},
      {"", "expect script Car DemoMover disabled", "found enabled"},
      {"", "expect body Sign kinematic", R"(object "Sign" has no RigidBody)"},
      {"", "expect slider Car 1", R"(object "Car" has no Slider)"},
      {"", "expect script Sign DemoMover enabled", R"(object "Sign" has no DemoMover script)"},
      {"", "expect gone Car", R"(found "Car", shown)"},
      {"", "expect camera default", R"(found camera "Cam")"},
      {"", "expect camera Car", R"(object "Car" has no Camera)"},
      {"", "expect facing Beacon Car", "found it 180.0 degrees off"},
      {"", "expect tagged Player 3", "found 0"},
      {"", "expect animator Gauge disabled", "found enabled"},
      {"", "press Locked", R"(button "Locked" is not interactable)"},
      {"", "lift Tucked", R"(button "Tucked" is hidden)"},
      {"move Car 0 0 3", "expect position Car 0 0 0 within 2.5", "found 0 0 3"},
  };
  for (const FailingCase& c : cases) {
    SCOPED_TRACE(c.line);
    // The newline is added only when there is a setup, because a blank line in its place would
    // push the tested step down by one.
    const std::string setup = *c.setup ? std::string(c.setup) + "\n" : "";
    const int line = *c.setup ? 3 : 2;
    // The closing Ping shows whether the run went on after the failure. Rows must stay well short
    // of the beacon's one second delay, or its own ping would be logged and look the same.
    const RunResult r = run("load Yard\n" + setup + c.line + "\ncall Beacon DemoBeacon.Ping\n");
    EXPECT_EQ(r.exit_code, 1);
    // An assertion rather than an expectation, since the lines below index the first message.
    ASSERT_EQ(r.messages.size(), 1u);
    // at() ends in a colon and a space, so for the first row this looks for the file path followed
    // by ":2: expect shown Tucked: ".
    EXPECT_THAT(r.messages[0], HasSubstr(at(line) + c.line + ": "));
    EXPECT_THAT(r.messages[0], HasSubstr(c.found));
    EXPECT_THAT(r.debug_lines, ::testing::Not(::testing::Contains("Beacon: ping")));
  }
}

struct BadLineCase {
  // One line that must be refused from its words, the build list or the known script classes,
  // without a running scene.
  const char* line;
  // A part of the reason given, often the usage text of the step.
  const char* what;
};

// The whole file is checked first, and a line that is refused gives exit code 2 with no frame
// stepped. Names of objects are not part of that check: click Ghost parses and fails in the run
// with code 1, as the failing steps test shows, while an unknown scene, script class or operation
// is refused here.
TEST_F(ScenarioTest, ABadLineIsReportedBeforeAnythingRuns) {
  // Several rows sit just outside a limit. Index 7 is past the two scenes of kBuild, 99999999999
  // is above the 32-bit maximum of 2147483647, and 1e40 is above the largest float, about 3.4e38.
  const BadLineCase cases[] = {
      {"frobnicate", R"(unknown step "frobnicate")"},
      {R"("load" Yard)", "starts with a plain word"},
      {"frames x", R"(whole number of frames, 0 or more, found "x")"},
      {"frames -1", "whole number of frames"},
      {"frames 2 -0.5", "cannot be negative"},
      {"wait -1", "cannot wait a negative time"},
      {"wait nan", R"(expected seconds, found "nan")"},
      {"dt 0", "must be above 0"},
      {"click", "wrong number of words for click; write: click ID"},
      {"move Car 1 2", "write: move ID X Y Z"},
      {"expect position Car 1 2 3 near 1", "write: expect position ID X Y Z [within METRES]"},
      {"expect position Car 1 2 3 within -1", "a distance cannot be negative"},
      {"expect position Car 1 2 3 within x", R"(expected a distance in metres, found "x")"},
      {"hold gas", R"(unknown control "gas" (left, right, accelerate, brake))"},
      {"release", "write: release CONTROL"},
      {"autodrive", "write: autodrive on|off"},
      {"autodrive fast", R"(expected on or off, found "fast")"},
      {R"(expect text Sign "unterminated)", "is not closed"},
      {R"(expect text Sign "a\q")", "unknown escape"},
      {R"(expect text Sign "x"y)", "must end its word"},
      {R"(expect text Sign "x" extra)", "write: expect text ID \"TEXT\""},
      {R"(expect text Si"gn "x")", "a quote inside a word"},
      {"expect key K", "write: expect key KEY VALUE"},
      {R"(expect key K "3")", "must not be quoted"},
      {"expect size Car", R"(unknown expectation "size")"},
      {R"(expect fault "")",
       R"(expect fault needs a part of the fault line to look for; "" would accept any fault)"},
      {"expect fault", R"(write: expect fault "TEXT")"},
      {R"(expect fault a b)", R"(write: expect fault "TEXT")"},
      {"expect", "write: expect WHAT"},
      {"set K 1.5", R"(expected a whole number, found "1.5")"},
      {"set K 99999999999", "does not fit in a 32-bit integer"},
      {"setf K 1e40", "does not fit in a float"},
      {"load", "write: load SCENE"},
      {R"(load "Other" Place)", "quote the whole scene name"},
      {"load Nowhere", R"(scene "Nowhere" is not in the build list)"},
      {"load 7", "there is no scene at build index 7"},
      {"expect scene Nowhere", R"(scene "Nowhere" is not in the build list)"},
      {"call Car Drive", R"("Drive" must be written Class.Operation)"},
      {"call Car Nope.Op", R"(unknown script class "Nope")"},
      {"call Car DemoMover.Fly", R"(class DemoMover has no operation "Fly")"},
      {"call Car DemoMover.Halt 3", "DemoMover.Halt takes no argument"},
      {"call Car DemoMover.Drive", "DemoMover.Drive needs an integer argument"},
      {"expect body Car frozen", R"(expected kinematic or dynamic, found "frozen")"},
      {"expect sound Gauge loud", R"(expected playing or stopped, found "loud")"},
      {"expect flag Gauge isIdle", "write: expect flag ID NAME true|false"},
      {"expect slider Gauge high", R"(expected a number, found "high")"},
      {"expect script Car Nope enabled", R"(unknown script class "Nope")"},
      {"expect gone", "write: expect gone ID"},
      {"expect tagged Player -1", "cannot be negative"},
      {"press", "write: press ID"},
      {"expect facing Car", "write: expect facing ID OTHER_ID"},
      {"expect animator Gauge on", R"(expected enabled or disabled, found "on")"},
  };
  for (const BadLineCase& c : cases) {
    SCOPED_TRACE(c.line);
    const RunResult r = run(std::string("load Yard\n") + c.line + "\nexpect scene Yard\n");
    EXPECT_EQ(r.exit_code, 2);
    ASSERT_EQ(r.messages.size(), 1u);
    EXPECT_THAT(r.messages[0], HasSubstr(at(2)));
    EXPECT_THAT(r.messages[0], HasSubstr(c.what));
    EXPECT_EQ(r.frames, 0u);
  }
}

// The script loads just Yard, which is sound, yet the run is refused because another scene in the
// build list is bad. A missing build list is refused the same way, with code 2 and a message
// naming the file.
TEST_F(ScenarioTest, BadScenesStopTheRunBeforeItStarts) {
  // Maps file name to content. Its build.json replaces the one SetUp wrote, and bad.json is new,
  // holding a part type that does not exist.
  const std::map<std::string, std::string> broken_list = {
      {"build.json",
       R"({ "scenes": [ { "name": "Yard", "file": "yard.json" }, { "name": "Bad", "file": "bad.json" } ] })"},
      {"bad.json", R"({ "objects": [ { "id": "x", "parts": [ { "type": "Nope" } ] } ] })"}};
  for (const auto& [name, text] : broken_list) write_file(dir_ / "scenes" / name, text);
  RunResult r = run("load Yard\n");
  EXPECT_EQ(r.exit_code, 2);
  ASSERT_EQ(r.messages.size(), 1u);
  EXPECT_THAT(r.messages[0], HasSubstr("bad.json"));
  // The quotes are part of what is looked for: the message has to name the unknown type as well as
  // the file.
  EXPECT_THAT(r.messages[0], HasSubstr("\"Nope\""));
  EXPECT_EQ(r.frames, 0u);

  // This has to come after the first run, which needs the list in order to reach bad.json.
  fs::remove(dir_ / "scenes/build.json");
  r = run("load Yard\n");
  EXPECT_EQ(r.exit_code, 2);
  ASSERT_EQ(r.messages.size(), 1u);
  EXPECT_THAT(r.messages[0], HasSubstr("build.json"));
}

// Each `expect log` consumes the line it matched: a later one only sees what came after.
struct CursorCase {
  const char* name;
  // One expectation per line, each ending in a newline, because the failing one is found by
  // counting lines.
  const char* expectations;
  int failing;  // which expectation fails, counting from 1; 0 when all hold
};

// Each row runs the same writes and then its own expectations, so a row differs only in how it
// moves the cursors.
TEST_F(ScenarioTest, ExpectLogAndExpectErrorSearchForwardFromTheirOwnCursors) {
  // Writes, after the load's lines: pace 10%, pace 20%, an error line (a fault, expected), pace 10%.
  const std::string writes =
      "load Yard\n"
      "call Beacon DemoBeacon.Pace 10\n"
      "call Beacon DemoBeacon.Pace 20\n"
      "call Broken DemoBeacon.Reset\n"
      "expect fault \"DemoBeacon.Reset\"\n"
      "call Beacon DemoBeacon.Pace 10\n";
  const int first_line = 7;
  // Pace 10% is logged twice, so a third search for it fails. In the last row the error match
  // between the two log searches leaves pace 20% findable, which shows the cursors are separate;
  // the second search for Reset then fails, as there is one such error. The expect fault in the
  // shared steps does not use up that error line either.
  const CursorCase cases[] = {
      {"skips earlier lines", "expect log \"Beacon: pace 20%\"\n", 0},
      {"a repeated line must be written again",
       "expect log \"Beacon: pace 10%\"\nexpect log \"Beacon: pace 10%\"\nexpect log \"Beacon: pace 10%\"\n",
       3},
      {"a line before the previous match is gone",
       "expect log \"Beacon: pace 20%\"\nexpect log \"Beacon: armed, ping in 1 s\"\n", 2},
      {"the next match after the previous one",
       "expect log \"Beacon: pace 20%\"\nexpect log \"Beacon: pace 10%\"\nexpect log \"Beacon: pace 20%\"\n",
       3},
      {"log lines match whole", "expect log \"Beacon: pace\"\n", 1},
      {"error lines match in part, with a cursor of their own",
       "expect log \"Beacon: pace 10%\"\nexpect error \"Reset\"\nexpect log \"Beacon: pace 20%\"\n"
       "expect error \"Reset\"\n",
       4},
  };
  for (const CursorCase& c : cases) {
    SCOPED_TRACE(c.name);
    const RunResult r = run(writes + c.expectations);
    // A row that holds leaves no message to look into, so the checks below are skipped.
    if (c.failing == 0) {
      EXPECT_EQ(r.exit_code, 0) << joined(r.messages);
      continue;
    }
    EXPECT_EQ(r.exit_code, 1);
    ASSERT_EQ(r.messages.size(), 1u);
    EXPECT_THAT(r.messages[0], HasSubstr(at(first_line + c.failing - 1)));
  }
}

struct WaitCase {
  const char* steps;  // after `load Yard`, which steps one frame
  // Frames from these steps alone, without the one the load takes.
  uint64_t frames;
};

// A wait that is not a whole number of frames is rounded up: 1 s at 0.3 s a frame is 3.33 frames
// and takes 4. With no dt step, 1 s is 60 frames.
TEST_F(ScenarioTest, WaitStepsWholeFramesOfTheCurrentDt) {
  // The rows with 0.1 and 0.7 divide evenly on paper but not exactly in binary, so a rounding
  // error must not add or drop a frame. In the last row, 2 frames plus 1 s at 0.5 s gives 4, so dt
  // still holds after a frames step.
  const WaitCase cases[] = {
      {"wait 1", 60},          {"wait 0.5", 30},
      {"wait 0", 0},           {"dt 0.25\nwait 1", 4},
      {"dt 0.3\nwait 1", 4},   {"dt 0.1\nwait 0.3", 3},
      {"dt 0.7\nwait 1.4", 2}, {"frames 3 0.5", 3},
      {"frames 0", 0},         {"dt 0.5\nframes 2\nwait 1", 4},
  };
  for (const WaitCase& c : cases) {
    SCOPED_TRACE(c.steps);
    const RunResult r = run(std::string("load Yard\n") + c.steps + "\n");
    ASSERT_EQ(r.exit_code, 0) << joined(r.messages);
    // The 1 is the frame stepped by load Yard, so wait 1 ends at 61.
    EXPECT_EQ(r.frames, 1 + c.frames);
  }
}

// Problems with the store are reported in store_problems, apart from the messages and the exit
// code, so both have to be checked.
TEST_F(ScenarioTest, AFileStoreKeepsWhatTheRunWroteAndItsProblemsNeverFailTheRun) {
  // Neither the fixture nor this test creates the data folder, so the run has to make it.
  const fs::path file = dir_ / "data/progress.db";
  // The keys are set before the load to show that they need no scene. Hits comes from the beacon's
  // script through the touch, so script writes are covered as well.
  RunResult r = run("set Coins 450\nsetf Speed 2.5\nload Yard\ntouch Car Beacon\n", file);
  ASSERT_EQ(r.exit_code, 0) << joined(r.messages);
  EXPECT_THAT(r.store_problems, ::testing::IsEmpty());
  {
    // The inner block closes this store before the next run opens the same file. 2.5 has an exact
    // binary form, so comparing floats for equality works here.
    auto reopened = ProgressStore::open(file, {});
    EXPECT_EQ(reopened->get_int("Coins"), 450);
    EXPECT_EQ(reopened->get_float("Speed"), 2.5f);
    EXPECT_EQ(reopened->get_int("Hits"), 1);
  }
  // A second run starts from what the first one kept.
  r = run("expect key Coins 450\nexpect key Hits 1\n", file);
  EXPECT_EQ(r.exit_code, 0) << joined(r.messages);

  // A store that cannot be placed (its folder would be inside a plain file) is reported, not fatal.
  write_file(dir_ / "plain", "not a folder");
  // The key can still be read back within the run, although nothing can be saved at that path.
  r = run("set Coins 1\nexpect key Coins 1\n", dir_ / "plain/progress.db");
  EXPECT_EQ(r.exit_code, 0) << joined(r.messages);
  EXPECT_THAT(r.store_problems, ::testing::Not(::testing::IsEmpty()));
}

// Checks both directions: the exact written form, and that the parser turns it back into the same
// bytes.
TEST(QuoteWord, QuotesExactlyWhatTheScenarioLanguageCannotReadBare) {
  using namespace std::string_literals;
  // The s suffix keeps the zero byte, where a plain literal would end at it. The bell row is split
  // in two because \x07 would otherwise take the d and e of del as further hex digits. In the
  // written form \x00byte the b is a hex digit too, so reading it back works only if the escape
  // takes exactly two digits. A tab is quoted but kept as it is.
  const std::pair<std::string, std::string> cases[] = {
      {"Coins", "Coins"},
      {"Two words", R"("Two words")"},
      {"", R"("")"},
      {"a#b", R"("a#b")"},
      {R"(say "hi")", R"("say \"hi\"")"},
      {R"(back\slash)", R"("back\\slash")"},
      // Keys may hold any byte: each stays on the one line a scenario or a store dump gives it.
      {"two\nlines", R"("two\nlines")"},
      {"cr\r", R"("cr\r")"},
      {"nul\0byte"s, R"("nul\x00byte")"},
      {"bell\x07"
       "del\x7f",
       R"("bell\x07del\x7f")"},
      {"tab\there", "\"tab\there\""},
  };
  for (const auto& [raw, written] : cases) {
    SCOPED_TRACE(written);
    EXPECT_EQ(quote_word(raw), written);
    // What it writes reads back as the same word.
    const Scenario s = parse_scenario(fmt::format("set {} 1\n", quote_word(raw)), "q");
    // A newline left unescaped would break the step over two lines, so one step must come back
    // before its key is read.
    ASSERT_EQ(s.steps.size(), 1u);
    EXPECT_EQ(s.steps[0].key, raw);
  }
}

}  // namespace
}  // namespace convoy

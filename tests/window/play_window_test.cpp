// `convoy play` in a real window under Xvfb: the PNG of a scripted session shows what a player must
// see where it must be (a label's colour in its rectangle, the vehicle near the centre behind the
// chase camera, a hidden panel absent and a shown one present), and a machine without a display is
// told what to use instead.

#ifdef CONVOY_WINDOW

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support.h"
#include "tests/window/play_in_xvfb.h"
#include "tests/window/png.h"

namespace convoy {
namespace {

namespace fs = std::filesystem;
using namespace test;

int play(const test::TempDir& dir, const std::string& scenario, const fs::path& shot,
         std::string* err = nullptr) {
  return play_in_xvfb(dir, scenario, shot, err);
}

constexpr const char* kLevelStart = R"(set LevelSelected 1
set Car 1
load MyGaMe
frames 3
)";

const Rgb kHud{0x14, 0x1a, 0x24};       // the timer's fill, 0xc0 alpha
const Rgb kPanel{0x1f, 0x26, 0x33};     // the panels' fill, drawn opaque
const Rgb kVehicle0{0x5d, 0x6b, 0x32};  // Vehicle0 of the first level set
const Rgb kVehicle1{0xb8, 0x99, 0x5e};  // Vehicle1 of the first level set

TEST(PlayWindow, LevelStartShowsTheHudAndTheVehicleAndNoPanel) {
  if (!have_xvfb()) GTEST_SKIP() << "Xvfb or flock is not installed (scripts/setup installs them)";
  test::TempDir dir;
  std::string err;
  ASSERT_EQ(play(dir, kLevelStart, dir / "shot.png", &err), 0) << err;
  Png png(dir / "shot.png");
  ASSERT_TRUE(png.ok());
  ASSERT_EQ(png.width(), 1280);
  const Rgb sky = png.at(400, 4);
  // The timer label's rectangle (top, 200x60 below the banners' strip), left of its clock and digits.
  EXPECT_TRUE(near(png.at(546, 88), over(kHud, 0xc0 / 255.0, sky), 4));
  // The vehicle sits in the middle of the screen, a little below the centre, behind the camera.
  int hits = 0;
  for (int y = 330; y < 470; y += 4)
    for (int x = 580; x < 700; x += 4) hits += shade_of(png.at(x, y), kVehicle1);
  EXPECT_GT(hits, 100);
  // The pause panel is hidden: its rectangle shows the road and the ground, not the panel.
  EXPECT_FALSE(near(png.at(345, 300), kPanel, 24));
}

TEST(PlayWindow, ClickedPauseButtonShowsThePausePanel) {
  if (!have_xvfb()) GTEST_SKIP() << "Xvfb or flock is not installed (scripts/setup installs them)";
  test::TempDir dir;
  std::string err;
  ASSERT_EQ(play(dir, std::string(kLevelStart) + "click PauseButton\nframes 2\nexpect shown PausePanel\n",
                 dir / "shot.png", &err),
            0)
      << err;
  Png png(dir / "shot.png");
  ASSERT_TRUE(png.ok());
  // Inside the panel (620x460, centred), between its buttons.
  EXPECT_TRUE(near(png.at(345, 220), kPanel, 16));
  EXPECT_TRUE(near(png.at(930, 580), kPanel, 16));
}

// From the first screen to a level the way a player goes: accept the policy, play, pick level 1 on
// the mode menu, go; the level then shows its heads-up display and the free vehicle.
TEST(PlayWindow, TheMainMenuLeadsIntoALevel) {
  if (!have_xvfb()) GTEST_SKIP() << "Xvfb or flock is not installed (scripts/setup installs them)";
  test::TempDir dir;
  std::string err;
  const char* road = R"(load MyMenu
expect shown PolicyPanel
click AcceptButton
click PlayButton
frames 1
expect scene "LevelSelection 1"
click NormalLevel1Button
click NormalNext
wait 0.2
expect scene MyGaMe
expect shown Level1
expect shown Vehicle0
frames 3
)";
  ASSERT_EQ(play(dir, road, dir / "shot.png", &err), 0) << err;
  Png png(dir / "shot.png");
  ASSERT_TRUE(png.ok());
  const Rgb sky = png.at(400, 4);
  EXPECT_TRUE(near(png.at(546, 88), over(kHud, 0xc0 / 255.0, sky), 4));
  int hits = 0;
  for (int y = 320; y < 480; y += 4)
    for (int x = 560; x < 720; x += 4) hits += shade_of(png.at(x, y), kVehicle0);
  EXPECT_GT(hits, 100);
}

TEST(PlayWindow, AFailedScenarioFailsThePlay) {
  if (!have_xvfb()) GTEST_SKIP() << "Xvfb or flock is not installed (scripts/setup installs them)";
  test::TempDir dir;
  std::string err;
  EXPECT_EQ(play(dir, std::string(kLevelStart) + "expect shown PausePanel\n", dir / "shot.png", &err), 1);
  EXPECT_NE(err.find("expect shown PausePanel"), std::string::npos) << err;
}

TEST(PlayWindow, ARecordedSessionReplaysThroughConvoyRun) {
  if (!have_xvfb()) GTEST_SKIP() << "Xvfb or flock is not installed (scripts/setup installs them)";
  test::TempDir dir;
  const fs::path rec = dir / "session.scenario";
  const std::string binary = std::string(CONVOY_BINARY);
  const std::string record =
      under_xvfb("play MyGaMe --memory-store --frames 20 --record '" + rec.string() + "' >/dev/null 2>&1");
  ASSERT_EQ(std::system(record.c_str()), 0);
  std::ifstream in(rec);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("load MyGaMe\nframes 19\n"), std::string::npos) << text.str();
  const std::string replay = "'" + binary + "' run '" + rec.string() + "' --memory-store >/dev/null 2>&1";
  EXPECT_EQ(std::system(replay.c_str()), 0) << text.str();
}

// A screenshot or recording that cannot be written (here a full disk) is an error naming the file, never
// a success, and nothing half written is taken for a recording.
TEST(PlayWindow, AnOutputThatCannotBeWrittenFailsThePlayNamingTheFile) {
  if (!have_xvfb()) GTEST_SKIP() << "Xvfb or flock is not installed (scripts/setup installs them)";
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full to stand for a full disk";
  test::TempDir dir;
  const std::pair<const char*, const char*> cases[] = {
      {"--screenshot /dev/full",
       "convoy play: --screenshot: cannot write /dev/full: No space left on device"},
      {"--record /dev/full",
       "convoy play: --record: cannot write the recording to /dev/full: No space left on device"},
  };
  for (const auto& [option, message] : cases) {
    SCOPED_TRACE(option);
    const fs::path log = dir / "err.txt";
    const int status = std::system(under_xvfb("play MyGaMe --memory-store --frames 3 " + std::string(option) +
                                              " 2>'" + log.string() + "'")
                                       .c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
    const std::string err = read_text(log);
    EXPECT_NE(err.find(message), std::string::npos) << err;
    EXPECT_EQ(err.find("session recorded"), std::string::npos) << err;
  }
}

TEST(PlayWindow, NoDisplayNamesTheAlternatives) {
  test::TempDir dir;
  const fs::path log = dir / "err.txt";
  const std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY '" + std::string(CONVOY_BINARY) +
                          "' play --memory-store 2>'" + log.string() + "'";
  const int status = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);
  std::ifstream in(log);
  std::string line, more;
  std::getline(in, line);
  EXPECT_NE(line.find("xvfb-run"), std::string::npos) << line;
  EXPECT_NE(line.find("convoy run"), std::string::npos) << line;
  EXPECT_FALSE(std::getline(in, more)) << "one line only";
}

}  // namespace
}  // namespace convoy

#endif  // CONVOY_WINDOW

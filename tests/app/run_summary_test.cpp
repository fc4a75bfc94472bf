// The closing line of a run says what was played, from what the run saw: which level ended how, the
// game time it took (a pause not counted), the coins it paid and the levels it unlocked.

#include "app/run_summary.h"

#include <string>

#include <gtest/gtest.h>

#include "app/demo_scripts.h"
#include "app/scenario_parser.h"
#include "app/scenario_runner.h"
#include "game/game.h"

namespace convoy {
namespace {

std::string summary_of(const std::string& text) {
  register_game();
  register_demo_scripts();  // the build list holds the demo scene
  RunOptions options;
  options.scene_dir = std::filesystem::path(CONVOY_SOURCE_DIR) / "scenes";
  const RunResult result = run_scenario(parse_scenario(text, "summary.scenario"), options);
  EXPECT_EQ(result.exit_code, 0) << (result.messages.empty() ? "" : result.messages.front());
  return result.summary;
}

// Level 1 of the first set, won by putting the vehicle into its finish volume after `before`.
std::string first_level_won(const std::string& before) {
  return before +
         "set LevelSelected 1\nload MyGaMe\nwait 2\nmove Vehicle0 -1.85 2.18 450\nframes 1\nwait 1\n";
}

TEST(RunSummary, NamesEachOutcomeWithItsTimeCoinsAndUnlocks) {
  struct Case {
    const char* what;
    std::string scenario;
    std::string line;
  };
  const Case cases[] = {
      {"a win on a fresh store", first_level_won(""), "level 1 won in 3.0 s: 400 coins, level 2 unlocked"},
      // Coins are what the level paid, not the total; an unlock already held is no news.
      {"a win with coins and the unlock already stored", first_level_won("set Coincount 150\nset Level2 1\n"),
       "level 1 won in 3.0 s: 400 coins"},
      // The key the snow set writes ("Level1" + "2") is read as that set's level 2, not level 12.
      {"a snow win",
       "set LevelSelected1 1\nload \"MyGaMe 1\"\nwait 2\nmove Vehicle0 -1.64 0.43 450\nframes 1\nwait 1\n",
       "snow level 1 won in 3.0 s: 400 coins, snow level 2 unlocked"},
      // 20 s of pause do not count: the level fails a second after its 60 s ran out.
      {"a time-out with a pause",
       "set LevelSelected 2\nload MyGaMe\nwait 10\nclick PauseButton\nwait 20\nclick ResumeButton\nwait "
       "51.5\n",
       "level 2 failed after 61.0 s"},
      {"no level", "load MyMenu\nwait 1\n",
       "no level won or failed; the run ended in scene \"MyMenu\" after 1.0 s of game time"},
  };
  for (const Case& c : cases) EXPECT_EQ(summary_of(c.scenario), c.line) << c.what;
}

TEST(RunSummary, ALongRunNamesItsFirstOutcomesAndCountsTheRest) {
  std::string scenario;
  for (int i = 0; i < 6; ++i) scenario += first_level_won("");
  scenario += "set LevelSelected 2\nload MyGaMe\nwait 62\n";
  EXPECT_EQ(summary_of(scenario),
            "level 1 won in 3.0 s: 400 coins, level 2 unlocked; level 1 won in 3.0 s: 400 coins; "
            "level 1 won in 3.0 s: 400 coins; level 1 won in 3.0 s: 400 coins; "
            "and 3 more (6 won, 1 failed in all)");
}

}  // namespace
}  // namespace convoy

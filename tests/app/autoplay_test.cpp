// The driver bot over every level of both sets, as `convoy autoplay` plays them: the proof that each
// level can be won by the driving controls alone. Each must be won, in the vehicle it is meant for,
// within its time limit with a fair margin, and the limit must not be so loose that the level is no
// race: a level designer who moves a piece off the road, closes it with a solid, or sets a limit no
// driver can meet sees it here.

#include <gtest/gtest.h>

#include "app/autoplay.h"
#include "app/demo_scripts.h"
#include "game/game.h"
#include "scene/scene_folder.h"

namespace convoy {
namespace {

// The bot's time over the limit: it drives fairly, not perfectly, so a player has about a third of the
// limit to spare; past four fifths the level is too tight, below a half so loose that it is no race.
constexpr double kTightest = 0.8, kLoosest = 0.5;

TEST(Autoplay, EveryLevelOfBothSetsIsWonByTheControlsWithinItsLimit) {
  register_game();
  register_demo_scripts();
  const struct {
    const char* scene;
    int levels;
  } sets[] = {{"MyGaMe", 20}, {"MyGaMe 1", 10}};
  for (const auto& set : sets) {
    for (int n = 1; n <= set.levels; ++n) {
      const AutoplayResult r = autoplay_level(default_scene_dir(), set.scene, n);
      SCOPED_TRACE(autoplay_line(r));
      EXPECT_TRUE(r.won) << r.why;
      EXPECT_FALSE(r.mission.empty());
      EXPECT_GT(r.limit, 0.0);
      EXPECT_LE(r.seconds, kTightest * r.limit);
      EXPECT_GE(r.seconds, kLoosest * r.limit);
      EXPECT_TRUE(r.faults.empty()) << r.faults.front();
    }
  }
}

}  // namespace
}  // namespace convoy

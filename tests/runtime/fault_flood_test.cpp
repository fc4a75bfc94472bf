// A fault in a frame hook happens every frame; the error log must stay readable over a long run.

#include <gtest/gtest.h>

#include "runtime/engine.h"

namespace convoy {
namespace {

class AlwaysFaults : public Script {
 public:
  List<Ref<GameObject>> items;
  static void describe(ClassBuilder<AlwaysFaults>& c) { c.field("items", &AlwaysFaults::items); }
  void on_frame() { items[3]->set_active(false); }
};

TEST(FaultFlood, RepeatedFaultIsLoggedTenTimesThenAtPowersOfTen) {
  register_class<AlwaysFaults>("AlwaysFaults");
  Engine engine;
  engine.add_script<AlwaysFaults>(engine.create_object("Broken"));
  for (int i = 0; i < 1000; ++i) engine.step(1.0f / 60.0f);
  const auto& lines = engine.log().error.lines();
  ASSERT_EQ(lines.size(), 12u);
  const std::string fault =
      "script fault in AlwaysFaults.on_frame (object 'Broken'): index 3 out of range of list items (size 0)";
  for (int i = 0; i < 10; ++i) EXPECT_EQ(lines[static_cast<std::size_t>(i)], fault);
  EXPECT_EQ(lines[10], fault + " (happened 100 times)");
  EXPECT_EQ(lines[11], fault + " (happened 1000 times)");
}

// Its fault line names a value that changes every frame, as real faults name objects and indexes.
class FaultsWithNewText : public Script {
 public:
  void on_frame() { throw_fault("frame " + std::to_string(++frames_)); }

 private:
  uint64_t frames_ = 0;
};

TEST(FaultFlood, AMillionFramesOfChangingFaultTextsKeepTheLogAndItsThrottleFlat) {
  register_class<FaultsWithNewText>("FaultsWithNewText");
  Engine engine;
  engine.log().debug.set_window(100);
  engine.add_script<FaultsWithNewText>(engine.create_object("Broken"));
  for (int i = 0; i < 1'000'000; ++i) engine.step(1.0f / 60.0f);
  // Throttled by its site, not its text: ten lines, then one at each power of ten up to a million.
  EXPECT_EQ(engine.fault_count(), 1'000'000u);
  EXPECT_EQ(engine.log().error.written(), 15u);
  EXPECT_EQ(
      engine.log().error.lines().back(),
      "script fault in FaultsWithNewText.on_frame (object 'Broken'): frame 1000000 (happened 1000000 times)");
}

TEST(LogWindow, KeepsTheMostRecentLinesAndCountsEveryLine) {
  LogChannel channel;
  channel.set_window(3);
  for (int i = 1; i <= 5; ++i) channel.write("line " + std::to_string(i));
  EXPECT_EQ(channel.written(), 5u);
  EXPECT_EQ(std::vector<std::string>(channel.lines().begin(), channel.lines().end()),
            (std::vector<std::string>{"line 3", "line 4", "line 5"}));
  channel.set_window(0);
  channel.write("gone");
  EXPECT_TRUE(channel.lines().empty());
  EXPECT_EQ(channel.written(), 6u);
}

}  // namespace
}  // namespace convoy

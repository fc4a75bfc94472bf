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

}  // namespace
}  // namespace convoy

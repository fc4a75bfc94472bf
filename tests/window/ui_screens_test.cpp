// Every screen of the game laid out as the window lays it out, headless: in each state a player can
// reach by opening a panel, no button stands under a banner the ads manager shows at the top or under
// another button, and every label's text fits its rectangle at its own font size; each level shows
// its own mission sentence; the driving interface leaves while a cut-scene's camera has the view.

#ifdef CONVOY_WINDOW

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "play/mission_timer.h"
#include "tests/window/window_fixture.h"
#include "window/icons.h"
#include "window/ui.h"
#include "window/ui_draw.h"

namespace convoy {
namespace {

struct Size {
  int w, h;
};
// A desktop window, a phone in landscape, a tablet.
constexpr Size kSizes[] = {{1280, 720}, {2340, 1080}, {1024, 768}};

bool overlap(const PixelRect& a, const PixelRect& b) {
  const float w = std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
  const float h = std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
  return w > 0.5f && h > 0.5f;
}

// The panels a player can open on a screen: hidden modal panels, each shown in turn.
std::vector<GameObject*> panels(Engine& engine) {
  std::vector<GameObject*> out;
  engine.for_each_object([&](GameObject& o) {
    const ScreenRect* r = o.find<ScreenRect>();
    if (r && r->modal && !o.active_self()) out.push_back(&o);
  });
  return out;
}

// Calls check(state) for the screen as it stands and with each of its panels shown.
template <class F>
void each_state(Engine& engine, F&& check) {
  check(std::string("as loaded"));
  for (GameObject* panel : panels(engine)) {
    panel->set_active(true);
    check("with " + panel->name() + " shown");
    panel->set_active(false);
  }
}

// Every scene of the build list, and each level of the level scenes.
template <class F>
void each_screen(F&& check) {
  auto engine = test::game_engine();
  const std::vector<std::string> names = SceneFolder(default_scene_dir()).names();
  for (const std::string& name : names) {
    const bool level = name == "MyGaMe" || name == "MyGaMe 1";
    const int levels = name == "MyGaMe" ? 20 : name == "MyGaMe 1" ? 10 : 1;
    for (int n = 1; n <= levels; ++n) {
      if (level) engine->store().set_int(name == "MyGaMe" ? "LevelSelected" : "LevelSelected1", n);
      engine->load_scene(name);
      engine->step(1.0f / 60.0f);
      check(*engine, level ? fmt::format("{} level {}", name, n) : name);
    }
  }
}

TEST(UiScreens, NoButtonUnderABannerOrUnderAnotherButton) {
  // The banners that stand in the top strip on every screen: the standard one in either top corner,
  // the smart one across the top.
  const std::vector<std::pair<AdSize, AdPosition>> top = {
      {AdSize{}, AdPosition::kTopLeft},
      {AdSize{}, AdPosition::kTopRight},
      {AdSize{AdSizeKind::kSmartBanner, 0, 0}, AdPosition::kTop}};
  // The main menu's ad buttons also show the large banner in the top-right corner.
  std::vector<std::pair<AdSize, AdPosition>> with_large = top;
  with_large.push_back({AdSize{AdSizeKind::kCustom, 280, 250}, AdPosition::kTopRight});
  std::set<std::string> faults;
  each_screen([&](Engine& engine, const std::string& screen) {
    each_state(engine, [&](const std::string& state) {
      const auto& banners = screen == "MyMenu" ? with_large : top;
      for (const Size& size : kSizes) {
        Ui ui;
        ui.layout(engine, size.w, size.h);
        const auto& items = ui.items();
        for (std::size_t i = 0; i < items.size(); ++i) {
          if (!items[i].button) continue;
          for (const auto& [ad, at] : banners)
            if (overlap(items[i].px, banner_rect(ad, at, size.w, size.h)))
              faults.insert(fmt::format("{} {} at {}x{}: {} under the {} {}", screen, state, size.w, size.h,
                                        items[i].object->name(), to_string(at), to_string(ad)));
          for (std::size_t j = i + 1; j < items.size(); ++j)
            if (items[j].button && items[j].rect->layer == items[i].rect->layer &&
                overlap(items[i].px, items[j].px))
              faults.insert(fmt::format("{} {} at {}x{}: {} and {} overlap", screen, state, size.w, size.h,
                                        items[i].object->name(), items[j].object->name()));
        }
      }
    });
  });
  for (const std::string& f : faults) ADD_FAILURE() << f;
}

TEST(UiScreens, EveryLabelFitsItsRectangleAtItsFontSize) {
  Font font;
  std::string error;
  ASSERT_TRUE(font.load(ui_text_fonts(), ui_icon_fonts(), error)) << error;
  ASSERT_TRUE(font.icons()) << "no icon font: scripts/setup installs fonts-font-awesome";
  std::map<std::string, std::string> faults;  // the first state and size a label fails in, by label
  std::string shown;
  each_screen([&](Engine& engine, const std::string& screen) {
    each_state(engine, [&](const std::string& state) {
      for (const Size& size : kSizes) {
        Ui ui;
        ui.layout(engine, size.w, size.h);
        for (const UiItem& item : ui.items()) {
          if (!item.text || item.slider) continue;
          item.text->shown_text(shown);
          const LabelFit f = fit_label(font, item, shown, ui_scale(size.w, size.h));
          if (!f.fits())
            faults.emplace(
                screen + ": " + item.object->name(),
                fmt::format("{} {} at {}x{}: {} \"{}\" takes {:.0f}x{:.0f} of {:.0f}x{:.0f}", screen, state,
                            size.w, size.h, item.object->name(), shown, f.width, f.height, f.room, f.room_h));
        }
      }
    });
  });
  for (const auto& [label, f] : faults) ADD_FAILURE() << f;
}

TEST(UiScreens, EveryIconAScreenNamesIsInTheIconFont) {
  std::set<std::string> faults;
  each_screen([&](Engine& engine, const std::string& screen) {
    engine.for_each_object([&](GameObject& o) {
      const ScreenRect* r = o.find<ScreenRect>();
      if (r && !r->icon.empty() && r->icon != "coin" && icon_index(r->icon) < 0)
        faults.insert(fmt::format("{}: {} names the icon \"{}\"", screen, o.name(), r->icon));
    });
  });
  for (const std::string& f : faults) ADD_FAILURE() << f;
}

TEST(UiScreens, EachLevelShowsItsOwnMissionSentence) {
  std::set<std::string> sentences;
  each_screen([&](Engine& engine, const std::string& screen) {
    if (screen.rfind("MyGaMe", 0) != 0) return;
    // Past an opening cut-scene, when the driving interface is up.
    for (int i = 0; i < 30 && engine.current_camera(); ++i) engine.advance(0.5);
    Ui ui;
    ui.layout(engine, 1280, 720);
    const std::string id = screen.substr(screen.rfind(' ') + 1);
    const GameObject* label = engine.find_by_name("Level" + id + "Mission");
    ASSERT_NE(label, nullptr) << screen;
    bool laid_out = false;
    for (const UiItem& item : ui.items()) laid_out = laid_out || item.object == label;
    EXPECT_TRUE(laid_out) << screen << ": its mission sentence is not on the screen";
    const std::string& text = label->find<Text>()->text;
    EXPECT_GT(text.size(), 20u) << screen;
    EXPECT_TRUE(sentences.insert(screen.substr(0, screen.find(' ', 6)) + text).second)
        << screen << " shows another level's sentence: " << text;
  });
}

TEST(UiScreens, TheDrivingInterfaceLeavesDuringACutScene) {
  auto engine = test::game_engine();
  engine->store().set_int("LevelSelected", 7);  // opens on a two-camera cut-scene
  engine->load_scene("MyGaMe");
  engine->step(1.0f / 60.0f);
  ASSERT_NE(engine->current_camera(), nullptr);
  Ui ui;
  auto hud_items = [&] {
    ui.layout(*engine, 1280, 720);
    int n = 0;
    for (const UiItem& item : ui.items()) n += item.rect->hud;
    return n;
  };
  EXPECT_EQ(hud_items(), 0);
  // Hidden from the pointer too: a press where the gas pad stands presses nothing.
  const PixelRect gas = layout_rect(*engine->find_by_name("Accelerate")->find<ScreenRect>(), 1280, 720);
  ui.pointer_down(gas.x + gas.w / 2, gas.y + gas.h / 2, *engine);
  EXPECT_EQ(ui.pressed(), nullptr);
  ui.cancel();
  engine->advance(10.5);  // both cameras done: the chase view and the controls are back
  ASSERT_EQ(engine->current_camera(), nullptr);
  EXPECT_GT(hud_items(), 8);
}

TEST(UiScreens, TheFailedPanelSaysWhy) {
  struct Case {
    const char* what;
    void (*make)(Engine&);
    const char* reason;
  };
  const Case cases[] = {
      {"the clock ran down",
       [](Engine& e) { e.advance(e.class_values<TimeRequiredScript>().instance.get()->totalTime + 1.5); },
       "The time ran out"},
      {"the health bar emptied",
       [](Engine& e) { e.find_by_name("HealthBar")->find<Slider>()->set_value(0.0f); },
       "Your vehicle was destroyed"},
      {"neither", [](Engine&) {}, "The cargo or the vehicle was lost"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto engine = test::level_one();
    c.make(*engine);
    EXPECT_STREQ(fail_reason(*engine), c.reason);
  }
}

}  // namespace
}  // namespace convoy

#endif  // CONVOY_WINDOW

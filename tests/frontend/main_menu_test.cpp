/*
 * Checks the main menu, the consent panel and the store links by running their operations as
 * buttons would and looking at panels, stored values, simulated ad calls and opened pages. Two
 * kinds of setup are used: build_menu places the objects in the current scene and returns pointers
 * to them, while menu_scenes builds them anew on each load of "MyMenu", so those tests look
 * objects up again by type or name. Objects act on their setup when the engine steps, so a step
 * follows each build or load before results are read.
 */
#include "frontend/main_menu.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ads/ads_manager.h"
#include "frontend/mode_menu.h"
#include "tests/frontend/frontend_fixture.h"

namespace convoy {
namespace {

using ::testing::ElementsAre;

// Pointers into the scene that build_menu filled. They are of no use once that scene is replaced,
// so a test that changes scene must build the menu again.
struct MenuObjects {
  MyMenu* menu = nullptr;
  // These four have no initial value; build_menu assigns them all before it returns.
  GameObject *main, *quit, *ad, *policy;
  Text* coins = nullptr;
};

// The menu scene: the ads manager (unless left out), the menu and its panels, the consent panel.
MenuObjects build_menu(Engine& e, bool with_ads = true) {
  if (with_ads) e.add_script<AdsManager>(e.create_object("AdsManager"));
  MenuObjects m;
  m.menu = &e.add_script<MyMenu>(e.create_object("Menu"));
  m.main = &e.create_object("MenuPanel");
  m.quit = &e.create_object("QuitPanel", {}, false);
  m.ad = &e.create_object("AdPanel", {}, false);
  m.policy = &e.create_object("Policy");
  m.coins = &e.create_object("Coins").add<Text>();
  m.menu->Menupanel = m.main;
  m.menu->Quitpanel = m.quit;
  m.menu->adpanel = m.ad;
  m.menu->Policy = m.policy;
  m.menu->Coins = m.coins;
  GameObject& consent = e.create_object("Consent");
  ReadPolicyScript& read = e.add_script<ReadPolicyScript>(consent);
  read.announcementPanel = &e.create_object("Announcement");
  read.readPolicyPanel = &e.create_object("PolicyText", {}, false);
  return m;
}

// Loading "MyMenu" runs build_menu again, so a second visit gets new objects and, with them, a
// second ads manager. The other two scenes are empty and serve as places to go.
std::shared_ptr<test::TestScenes> menu_scenes() {
  auto scenes = std::make_shared<test::TestScenes>();
  scenes->add("MyMenu", [](Engine& e) { build_menu(e); }).add("LevelSelection 1").add("MainMenu");
  return scenes;
}

// Looked up on each call, because a reload replaces the script. The result is dereferenced
// unchecked, so the scene must already hold one.
MyMenu& menu_of(Engine& e) { return *e.find_first<MyMenu>(); }
ReadPolicyScript& consent_of(Engine& e) { return *e.find_first<ReadPolicyScript>(); }
bool shown(Engine& e, std::string_view name) { return e.find_by_name(name)->shown(); }
// Counts over the engine's whole life and does not start again on a scene load, so expected
// numbers add up across visits. The cast requires the engine to be running on the simulated ads.
int banner_shows(Engine& e) {
  int n = 0;
  for (const std::string& c : static_cast<SimulatedAds&>(e.ads()).calls()) n += c == "banner 1 show" ? 1 : 0;
  return n;
}

TEST(MyMenu, ThePolicyPanelShowsUntilAcceptedOnceAndTheBannerOnEveryEntry) {
  // Just the value 1 counts as accepted: 0 and 2 both leave the panel showing.
  for (int panel : {0, 2, 1}) {
    Engine e(test::front_end_options(menu_scenes()));
    e.store().set_int("panel", panel);
    e.load_scene("MyMenu");
    e.step(0.0f);
    EXPECT_EQ(shown(e, "Policy"), panel != 1) << panel;
    EXPECT_EQ(banner_shows(e), 2) << "the manager's own first activation, then the menu's";
  }
  Engine e(test::front_end_options(menu_scenes()));
  e.load_scene("MyMenu");
  e.step(0.0f);
  ASSERT_TRUE(test::run(e, menu_of(e), "Agree_DisAgree"));
  EXPECT_FALSE(shown(e, "Policy"));
  EXPECT_EQ(e.store().get_int("panel"), 1);
  e.load_scene("MainMenu");
  e.step(0.0f);
  e.load_scene("MyMenu");
  e.step(0.0f);
  EXPECT_FALSE(shown(e, "Policy"));
  EXPECT_EQ(banner_shows(e), 3) << "one more for the second entry; the duplicate manager shows none";
  EXPECT_EQ(e.fault_count(), 0u);
}

TEST(MyMenu, TheCoinLabelFollowsTheStoreWithinOneFrame) {
  Engine e(test::front_end_options());
  MenuObjects m = build_menu(e);
  // The value changes after the menu is built and again after its first step, so a label filled in
  // once at the start would still read "70" at the end.
  e.store().set_int("Coincount", 70);
  e.step(0.0f);
  EXPECT_EQ(m.coins->text, "70");
  e.store().set_int("Coincount", 1234);
  e.step(1.0f / 60);
  EXPECT_EQ(m.coins->text, "1234");
}

TEST(MyMenu, PanelsToggleWithTheMainPanelAndYesQuits) {
  Engine e(test::front_end_options());
  MenuObjects m = build_menu(e);
  e.step(0.0f);
  ASSERT_TRUE(test::run(e, *m.menu, "QuitGame"));
  EXPECT_EQ(e.log().debug.lines().back(), "Quit");
  EXPECT_TRUE(m.quit->shown());
  EXPECT_FALSE(m.main->shown());
  ASSERT_TRUE(test::run(e, *m.menu, "No"));
  EXPECT_FALSE(m.quit->shown());
  EXPECT_TRUE(m.main->shown());
  ASSERT_TRUE(test::run(e, *m.menu, "Addbtnpnl"));
  EXPECT_TRUE(m.ad->shown());
  EXPECT_FALSE(m.main->shown());
  ASSERT_TRUE(test::run(e, *m.menu, "NoAdd"));
  EXPECT_FALSE(m.ad->shown());
  EXPECT_TRUE(m.main->shown());
  // Opening and closing both panels must not ask to quit; that is left to Yes.
  EXPECT_FALSE(e.quit_requested());
  ASSERT_TRUE(test::run(e, *m.menu, "Yes"));
  EXPECT_TRUE(e.quit_requested());
}

TEST(MyMenu, PlayGoesToTheModeMenusAndRetryReloadsByBuildIndex) {
  auto scenes = test::front_end_scenes();
  Engine e(test::front_end_options(scenes));
  MenuObjects m = build_menu(e);
  e.step(0.0f);
  ASSERT_TRUE(test::run(e, *m.menu, "PlayGame"));
  EXPECT_EQ(e.log().debug.lines().back(), "Go To carselection");
  e.step(0.0f);
  EXPECT_EQ(e.scene_name(), "LevelSelection 1");
  // The scenes of this build list are empty and the load took the first menu away, so a new one is
  // placed in the scene now running.
  m = build_menu(e);
  e.step(0.0f);
  ASSERT_TRUE(test::run(e, *m.menu, "RetryGame"));
  e.step(0.0f);
  EXPECT_EQ(e.scene_name(), "LevelSelection 1");
  // Retry leaves the scene name as it was, so the name cannot prove a reload. The recorded request
  // for index 1, the place of "LevelSelection 1" in the build order, does.
  EXPECT_EQ(scenes->indexes_asked.back(), 1);
}

// Without a reachable ads manager the banner step is one fault; the menu still sets up its panel.
TEST(MyMenu, WithoutAnAdsManagerTheBannerIsOneFault) {
  Engine e(test::front_end_options());
  MenuObjects m = build_menu(e, /*with_ads=*/false);
  e.store().set_int("panel", 1);
  e.step(0.0f);
  EXPECT_EQ(e.fault_count(), 1u);
  // The stored 1 still hides the policy panel, which shows that the fault did not stop the rest of
  // the menu's setup.
  EXPECT_FALSE(m.policy->shown());
  EXPECT_EQ(e.pending_calls(), 1u) << "Adcall is still scheduled";
}

TEST(ReadPolicyScript, DisagreeClosesForThisVisitAgreeForGood) {
  Engine e(test::front_end_options(menu_scenes()));
  e.load_scene("MyMenu");
  e.step(0.0f);
  EXPECT_TRUE(shown(e, "Announcement"));
  ASSERT_TRUE(test::run(e, consent_of(e), "DisAgree"));
  EXPECT_FALSE(shown(e, "Announcement"));
  EXPECT_EQ(e.store().get_int("Agree"), 0);
  ASSERT_TRUE(test::run(e, consent_of(e), "ReadPolicy"));
  EXPECT_TRUE(shown(e, "PolicyText"));
  ASSERT_TRUE(test::run(e, consent_of(e), "Ok"));
  EXPECT_FALSE(shown(e, "PolicyText"));
  // Loading the same scene again counts as a new visit. The store keeps "Agree" at 0 after
  // DisAgree, so the panel returns; after Agree stores 1 it stays away.
  e.load_scene("MyMenu");
  e.step(0.0f);
  EXPECT_TRUE(shown(e, "Announcement")) << "shown again on the next visit";
  ASSERT_TRUE(test::run(e, consent_of(e), "Agree"));
  EXPECT_EQ(e.store().get_int("Agree"), 1);
  e.load_scene("MyMenu");
  e.step(0.0f);
  EXPECT_FALSE(shown(e, "Announcement"));
}

TEST(moregames, TwoPressesWithinASecondHideTheClickOneSecondAfterTheFirst) {
  Config config;
  config.emplace("store.publisherPage", "https://example.com/dev");
  config.emplace("store.otherGamePage", "https://example.com/other");
  Engine e(test::front_end_options(test::front_end_scenes(), config));
  moregames& links = e.add_script<moregames>(e.create_object("Links"));
  GameObject& click = e.create_object("Click", {}, false);
  links.ClickButtonSound = &click;
  e.step(0.0f);
  ASSERT_TRUE(test::run(e, links, "MoreGames"));
  EXPECT_TRUE(click.shown());
  // The presses come at 0 and 0.5 seconds. The click object must be gone at 1.0, not held until
  // 1.5, and the look at 1.75 confirms it is still hidden after that later moment.
  test::step_until_time(e, 0.5, 0.25f);
  ASSERT_TRUE(test::run(e, links, "RateUs"));
  test::step_until_time(e, 1.0, 0.25f);
  EXPECT_FALSE(click.shown()) << "hidden one second after the first press";
  test::step_until_time(e, 1.75, 0.25f);
  EXPECT_FALSE(click.shown());
  EXPECT_THAT(e.app().opened_urls(), ElementsAre("https://example.com/dev", "https://example.com/other"));
}

// Each link opens its own configured page; one missing from the configuration opens nothing.
TEST(StoreLinks, EachOpensItsConfiguredPage) {
  Config config;
  config.emplace("store.gamePage", "https://example.com/game");
  config.emplace("store.publisherPage", "https://example.com/publisher");
  config.emplace("store.otherDeveloperPage", "https://example.com/developer");
  config.emplace("store.otherGamePage", "https://example.com/other");
  struct Row {
    const char* cls;
    const char* op;
    const char* url;
  };
  // The same operation name leads to different pages in different classes: RateUs opens
  // "store.gamePage" from MyMenu but "store.otherGamePage" from Main1.
  for (const Row row : {Row{"MyMenu", "MoreGames", "https://example.com/publisher"},
                        Row{"MyMenu", "RateUs", "https://example.com/game"},
                        Row{"Main", "MoreGames", "https://example.com/developer"},
                        Row{"Main1", "RateUs", "https://example.com/other"}}) {
    Engine e(test::front_end_options(test::front_end_scenes(), config));
    GameObject& o = e.create_object("Links");
    // Made into a std::string so that the characters are compared, not the addresses of two
    // literals.
    if (row.cls == std::string("MyMenu")) e.add_script<MyMenu>(o);
    if (row.cls == std::string("Main")) e.add_script<Main>(o);
    if (row.cls == std::string("Main1")) e.add_script<Main1>(o);
    ASSERT_TRUE(e.invoke(o, row.cls, row.op));
    EXPECT_THAT(e.app().opened_urls(), ElementsAre(row.url)) << row.cls << "." << row.op;
  }
  // With no configuration the operation still succeeds; the refusal shows up as an error line and
  // an empty list of opened pages.
  Engine bare(test::front_end_options());
  GameObject& o = bare.create_object("Links");
  bare.add_script<MyMenu>(o);
  ASSERT_TRUE(bare.invoke(o, "MyMenu", "RateUs"));
  EXPECT_TRUE(bare.app().opened_urls().empty());
  EXPECT_NE(bare.log().error.lines().back().find("open url refused"), std::string::npos);
}

}  // namespace
}  // namespace convoy

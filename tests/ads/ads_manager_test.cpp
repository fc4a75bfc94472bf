/*
 * Checks AdsManager and DemoScript through what they make the ads SDK do: the simulated SDK keeps
 * a list of call lines, and the tests compare those lines exactly. A test builds an Ads harness,
 * adds scripts and steps the engine once so that the manager starts and creates its views. It then
 * takes a mark, runs operations by name and compares just the calls recorded after the mark.
 * Settings such as isTest have to be in place before the step that reads them.
 */
#include "ads/ads_manager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ads/demo_script.h"
#include "tests/frontend/frontend_fixture.h"

namespace convoy {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// Short, distinct values, so a recorded call shows which key it was built from: B comes from
// ads.bannerUnit, TB from ads.testBannerUnit.
Config ad_config() {
  Config c;
  c.emplace("ads.appId", "app");
  c.emplace("ads.bannerUnit", "B");
  c.emplace("ads.interstitialUnit", "I");
  c.emplace("ads.testBannerUnit", "TB");
  c.emplace("ads.testInterstitialUnit", "TI");
  c.emplace("ads.secondNetworkGameId", "1111111");
  c.emplace("ads.secondNetworkTestGameId", "2222222");
  return c;
}

struct Ads {
  Engine engine;
  Ads() : engine(test::front_end_options(test::front_end_scenes(), ad_config())) {}
  // The downcast is unchecked: it holds only while the front-end options give the engine a
  // SimulatedAds.
  SimulatedAds& sdk() { return static_cast<SimulatedAds&>(engine.ads()); }
  std::size_t mark() { return sdk().calls().size(); }
  // Copies the calls from index mark to the end. A normal start records 32 calls, so a mark taken
  // then is 32 and the copy begins with the next call.
  std::vector<std::string> since(std::size_t mark) {
    return {sdk().calls().begin() + static_cast<std::ptrdiff_t>(mark), sdk().calls().end()};
  }
  // isTest is assigned after the script is added but before a step, because the identifiers are
  // picked when the manager starts. Callers must step the engine before they expect views.
  AdsManager& add_manager(bool is_test = false, std::string name = "AdsManager") {
    AdsManager& m = engine.add_script<AdsManager>(engine.create_object(std::move(name)));
    m.isTest = is_test;
    return m;
  }
};

// Every view is created, loaded and hidden before the next; the interstitial is loaded twice; the
// identifiers follow isTest, the app identifier does not.
TEST(AdsManager, CreatesItsViewsInOrderWithTheIdentifiersOfItsTestSwitch) {
  for (bool is_test : {false, true}) {
    Ads ads;
    AdsManager& m = ads.add_manager(is_test);
    ads.engine.step(0.0f);
    const std::string b = is_test ? "TB" : "B", i = is_test ? "TI" : "I";
    std::vector<std::string> want = {"initialize app"};
    const char* views[] = {"smart top",          "banner top-left",     "banner top-right",
                           "banner bottom-left", "banner bottom-right", "280x250 top-left",
                           "280x250 top-right",  "280x250 bottom-left", "280x250 bottom-right"};
    // v is both the SDK's banner number and the index into views, so creation order fixes the
    // numbering. The full list has 1 + 9 * 3 + 4 = 32 lines.
    for (int v = 0; v < 9; ++v) {
      want.push_back(fmt::format("banner {} create {} {}", v, b, views[v]));
      want.push_back(fmt::format("banner {} load", v));
      want.push_back(fmt::format("banner {} hide", v));
    }
    // The start ends by showing the top-left banner; RemoveAD was not set here, so the show is let
    // through.
    for (const std::string& line : {"interstitial 0 create " + i, std::string("interstitial 0 load"),
                                    std::string("interstitial 0 load"), std::string("banner 1 show")})
      want.push_back(line);
    EXPECT_THAT(ads.sdk().calls(), ElementsAreArray(want)) << is_test;
    EXPECT_EQ(m.orvel_id(), is_test ? "2222222" : "1111111");
    EXPECT_EQ(m.banner_unit(AdsManager::kBottomRightLarge), b);
    EXPECT_EQ(ads.engine.class_values<AdsManager>()._instance.get(), &m);
    EXPECT_TRUE(m.game_object().kept_across_loads());
  }
}

// Shows go through only while "RemoveAD" reads 0; hides always.
TEST(AdsManager, EveryShowIsGatedByRemoveADAndNoHideIs) {
  // The order must match the banner numbers, since v indexes this array and also names the
  // expected banner.
  const char* names[] = {"Smart",        "TopLeft",       "TopRight",        "BottomLeft",      "BottomRight",
                         "TopLeftLarge", "TopRightLarge", "BottomLeftLarge", "BottomRightLarge"};
  // -3 tells a test for equality with 0 from a test for a positive value: it must block shows just
  // as 1 does.
  for (int remove : {0, 1, -3}) {
    Ads ads;
    AdsManager& m = ads.add_manager();
    ads.engine.store().set_int("RemoveAD", remove);
    ads.engine.step(0.0f);
    for (int v = 0; v < 9; ++v) {
      const std::size_t mark = ads.mark();
      ASSERT_TRUE(test::run(ads.engine, m, std::string("ShowBanner") + names[v]));
      ASSERT_TRUE(test::run(ads.engine, m, std::string("HideBanner") + names[v]));
      std::vector<std::string> want;
      if (remove == 0) want.push_back(fmt::format("banner {} show", v));
      want.push_back(fmt::format("banner {} hide", v));
      EXPECT_EQ(ads.since(mark), want) << names[v] << " RemoveAD " << remove;
    }
  }
}

TEST(AdsManager, ShowInterstitialShowsOnlyALoadedOneAndAsksForLoadsEveryTime) {
  Ads ads;
  AdsManager& m = ads.add_manager();
  ads.engine.step(0.0f);
  // No engine time passes between the start's load requests and this call, so the interstitial
  // still reports that it is not loaded.
  std::size_t mark = ads.mark();
  ASSERT_TRUE(test::run(ads.engine, m, "ShowInterstitial"));
  EXPECT_THAT(ads.since(mark),
              ElementsAre("interstitial 0 is-loaded no", "interstitial 0 load", "interstitial 0 load"));
  // One second of engine time lets the requested load complete, so the next call takes the show
  // branch.
  ads.engine.advance(1.0);
  mark = ads.mark();
  ASSERT_TRUE(test::run(ads.engine, m, "ShowInterstitial"));
  EXPECT_THAT(ads.since(mark), ElementsAre("interstitial 0 is-loaded yes", "interstitial 0 show",
                                           "interstitial 0 load", "interstitial 0 load"));
  EXPECT_EQ(ads.sdk().interstitials()[0].shows, 1);

  ads.engine.store().set_int("RemoveAD", 1);
  ads.engine.advance(1.0);
  mark = ads.mark();
  ASSERT_TRUE(test::run(ads.engine, m, "ShowInterstitial"));
  ASSERT_TRUE(test::run(ads.engine, m, "DestroyInterstitial"));
  EXPECT_THAT(ads.since(mark), ElementsAre("interstitial 0 load")) << "one load, nothing shown or destroyed";

  // The gate is opened again because DestroyInterstitial obeys it too; the mark comes after the
  // destroy to keep that call out of the comparison.
  ads.engine.store().set_int("RemoveAD", 0);
  ASSERT_TRUE(test::run(ads.engine, m, "DestroyInterstitial"));
  mark = ads.mark();
  ASSERT_TRUE(test::run(ads.engine, m, "ShowInterstitial"));
  EXPECT_THAT(ads.since(mark),
              ElementsAre("interstitial 0 is-loaded no", "interstitial 0 load ignored (destroyed)",
                          "interstitial 0 load ignored (destroyed)"));
  EXPECT_EQ(ads.engine.fault_count(), 0u);
}

// A duplicate (a manager in a scene entered again) initialises the SDK, destroys its own object and
// never gets a first activation, so the registered manager keeps the only views.
TEST(AdsManager, ADuplicateDestroysItselfAndLeavesTheFirstAlone) {
  Ads ads;
  AdsManager& first = ads.add_manager();
  ads.engine.step(0.0f);
  const std::size_t mark = ads.mark();
  // The duplicate uses the test identifiers, so any view it created would add TB or TI lines to
  // the calls compared below.
  AdsManager& second = ads.add_manager(true, "Second");
  GameObject* second_object = &second.game_object();
  // The id is copied before the step that destroys the object; afterwards second and second_object
  // must not be dereferenced, and the id is what can still be looked up.
  const ObjectId second_id = second_object->id();
  ads.engine.step(0.0f);
  EXPECT_THAT(ads.since(mark), ElementsAre("initialize app"));
  EXPECT_EQ(ads.engine.get(second_id), nullptr);
  EXPECT_EQ(AdsManager::Instance(ads.engine).get(), &first);
  EXPECT_EQ(first.view(AdsManager::kTopLeft), 1);
  EXPECT_EQ(ads.sdk().banners().size(), 9u);
}

TEST(AdsManager, InstanceFindsALiveManagerOrNothing) {
  Ads ads;
  EXPECT_FALSE(AdsManager::Instance(ads.engine));
  DemoScript& demo = ads.engine.add_script<DemoScript>(ads.engine.create_object("Demo"));
  ads.engine.step(0.0f);
  // With no manager to forward to, the operation ends in a script fault: run returns false and the
  // fault count rises to 1.
  EXPECT_FALSE(test::run(ads.engine, demo, "ShowBanner"));
  EXPECT_EQ(ads.engine.fault_count(), 1u);

  // A manager whose registration was lost (its first object went) is found and kept again.
  AdsManager& m = ads.add_manager();
  ads.engine.step(0.0f);
  ads.engine.class_values<AdsManager>()._instance = Ref<AdsManager>();
  EXPECT_EQ(AdsManager::Instance(ads.engine).get(), &m);
}

TEST(AdsManager, ShowsAndHidesBeforeTheViewsExistDoNothingButWarn) {
  Ads ads;
  AdsManager& m = ads.add_manager();
  m.set_enabled(false);  // created, never started
  ads.engine.step(0.0f);
  const std::size_t mark = ads.mark();
  // Warnings land in the error channel, whose counter is read before and after so that earlier
  // lines do not matter.
  const uint64_t errors = ads.engine.log().error.written();
  ASSERT_TRUE(test::run(ads.engine, m, "ShowBannerTopLeft"));
  ASSERT_TRUE(test::run(ads.engine, m, "HideBannerSmart"));
  ASSERT_TRUE(test::run(ads.engine, m, "ShowInterstitial"));
  EXPECT_THAT(ads.since(mark), IsEmpty());
  // One for ShowBannerTopLeft, one for HideBannerSmart and two for ShowInterstitial, which asks
  // for a load twice: 1 + 1 + 2 = 4.
  EXPECT_EQ(ads.engine.log().error.written() - errors, 4u)
      << "one warning per banner call, one per load request";
  EXPECT_EQ(ads.engine.fault_count(), 0u);
}

TEST(DemoScript, ForwardsToTheRegisteredManager) {
  Ads ads;
  ads.add_manager();
  DemoScript& demo = ads.engine.add_script<DemoScript>(ads.engine.create_object("Demo"));
  ads.engine.step(0.0f);
  // Taken after the step because the manager's own start already records a "banner 1 show".
  const std::size_t mark = ads.mark();
  for (const char* op : {"ShowBanner", "ShowBannerLarge", "HideBanner", "HideBannerLarge"})
    ASSERT_TRUE(test::run(ads.engine, demo, op));
  // The plain operations go to view 1, the top-left banner, and the large ones to view 6, the
  // 280x250 top-right.
  EXPECT_THAT(ads.since(mark),
              ElementsAre("banner 1 show", "banner 6 show", "banner 1 hide", "banner 6 hide"));
}

}  // namespace
}  // namespace convoy

// Services besides the scene: the simulated ads SDK, app services (quit, open a URL) and random.

#include "services/services.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "tests/runtime/engine_test_util.h"

namespace convoy {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(SimulatedAdsTest, LoadsCompleteAfterTheDelayOfRealTimeAndEveryCallIsRecorded) {
  EngineOptions options = test::test_options();
  options.ads = std::make_unique<SimulatedAds>(0.5);
  Engine engine(std::move(options));
  // The cast holds because the options above put a SimulatedAds into this engine. The engine owns
  // it, so the reference is good only while the engine lives.
  auto& ads = static_cast<SimulatedAds&>(engine.ads());

  ads.initialize("app-1");
  const int banner = ads.create_banner("unit-b", AdSize{AdSizeKind::kSmartBanner}, AdPosition::kBottom);
  const int inter = ads.create_interstitial("unit-i");
  ads.load_banner(banner, AdRequest{});
  ads.load_interstitial(inter, AdRequest{});
  // Real time, not game time: a paused game still finishes its loads.
  engine.set_time_scale(0.0f);
  // Two steps of 0.25 s add up to exactly the 0.5 s delay, with no rounding in binary, so the
  // loads are pending after the first step and done after the second, even at time scale 0.
  engine.step(0.25f);
  EXPECT_FALSE(ads.banners()[0].loaded);
  // interstitial_loaded() is itself recorded as a call, so adding or dropping one of these checks
  // changes the list expected at the end; reading banners() leaves no entry.
  EXPECT_FALSE(ads.interstitial_loaded(inter));
  engine.step(0.25f);
  EXPECT_TRUE(ads.banners()[0].loaded);
  EXPECT_TRUE(ads.interstitial_loaded(inter));

  ads.show_banner(banner);
  EXPECT_TRUE(ads.banners()[0].shown);
  ads.hide_banner(banner);
  EXPECT_FALSE(ads.banners()[0].shown);
  ads.show_interstitial(inter);
  EXPECT_EQ(ads.interstitials()[0].shows, 1);
  EXPECT_FALSE(ads.interstitial_loaded(inter)) << "shown once per load";
  // The first show used up the load, so this one is recorded but the count of shows stays at 1.
  ads.show_interstitial(inter);
  EXPECT_EQ(ads.interstitials()[0].shows, 1);
  ads.destroy_interstitial(inter);
  ads.load_interstitial(inter, AdRequest{});
  engine.step(1.0f);
  EXPECT_FALSE(ads.interstitial_loaded(inter)) << "a destroyed interstitial never loads again";
  ads.show_banner(42);  // an id it never handed out: recorded, nothing else

  EXPECT_THAT(ads.calls(), ElementsAre("initialize app-1", "banner 0 create unit-b smart bottom",
                                       "interstitial 0 create unit-i", "banner 0 load", "interstitial 0 load",
                                       "interstitial 0 is-loaded no", "interstitial 0 is-loaded yes",
                                       "banner 0 show", "banner 0 hide", "interstitial 0 show",
                                       "interstitial 0 is-loaded no", "interstitial 0 show",
                                       "interstitial 0 destroy", "interstitial 0 load ignored (destroyed)",
                                       "interstitial 0 is-loaded no", "banner 42 show"));
  EXPECT_THAT(ads.initialized_with(), ElementsAre("app-1"));
}

TEST(AppServicesTest, OpensOnlyHttpAndHttpsUrls) {
  struct Row {
    std::string url;
    bool opens;
  };
  const Row rows[] = {
      {"https://example.com", true},
      {"http://example.com/path?q=1#top", true},
      {"https://play.google.com/store/apps/details?id=com.example.game", true},
      {"https://example.com/a;b|c&d>e<f'g\"h\\i", true},
      {"javascript:alert(1)", false},
      {"file:///etc/passwd", false},
      {"ftp://example.com/file", false},
      {"mailto:someone@example.com", false},
      {"data:text/html,<script>1</script>", false},
      {"https://", false},
      {"http://", false},
      {"https:///path", false},
      {"", false},
      {"example.com", false},
      {" https://example.com", false},
      {"https://exa mple.com", false},
      {"https://example.com\n", false},
      {"https://example.com\r\nX-Injected: 1", false},
      {"https://ex\tample.com", false},
      {std::string("https://example.com/\0x", 22), false},
      {"https://example.com/\x01", false},
      {"https://example.com/\x7f", false},
  };
  Engine engine(test::test_options());
  std::vector<std::string> opened;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.url);
    // Cleared for each row, so that the count of one line belongs to this request alone.
    engine.log().error.clear();
    EXPECT_EQ(engine.app().open_url(row.url), row.opens);
    EXPECT_EQ(engine.log().error.lines().size(), 1u) << "every request is logged, refused or not";
    if (row.opens) opened.push_back(row.url);
  }
  EXPECT_EQ(engine.app().opened_urls(), opened);
}

TEST(AppServicesTest, ShellMetacharactersAreNeverRun) {
  // The process id keeps runs that share the temporary folder apart, and removing the file first
  // means a leftover cannot fail the test.
  const std::filesystem::path probe =
      std::filesystem::temp_directory_path() / fmt::format("convoy-url-probe-{}", ::getpid());
  std::filesystem::remove(probe);
  AppServices app;
  // ${IFS} stands in for the space a URL may not contain.
  for (const std::string& url : {fmt::format("https://example.com/$(touch${{IFS}}{})", probe.string()),
                                 fmt::format("https://example.com/`touch${{IFS}}{}`", probe.string()),
                                 fmt::format("https://example.com/;touch${{IFS}}{}", probe.string())}) {
    // The URLs must be accepted, since a refusal would leave the probe missing without showing
    // that the characters reached no shell.
    EXPECT_TRUE(app.open_url(url));
  }
  EXPECT_FALSE(std::filesystem::exists(probe));
  EXPECT_EQ(app.opened_urls().size(), 3u);
}

TEST(AppServicesTest, QuitStopsAnAdvance) {
  Engine engine(test::test_options());
  test::TestRecorder& r = test::recorder(engine, "R");
  r.when["on_frame"] = [](test::TestRecorder& self) {
    // frame_count() already includes the running frame here, so quitting in frame 3 ends the
    // advance at 3, where 10 s in steps of 0.25 s would make 40 frames.
    if (self.engine().frame_count() == 3) self.engine().app().quit();
  };
  engine.advance(10.0, 0.25f);
  EXPECT_TRUE(engine.quit_requested());
  EXPECT_EQ(engine.frame_count(), 3u);
}

TEST(GameTime, ScaleAndFrameTimeStayFiniteAndNeverRunBackwards) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Row {
    float scale, real_dt;
    float scale_after, dt_after;
  };
  // Negative and NaN scales become 0, and a scale of 1e9 is held at 100, so 0.25 s gives 100 *
  // 0.25 = 25. A negative, NaN or infinite frame time counts as 0.
  const Row rows[] = {{1, 0.25f, 1, 0.25f},  {0.5f, 0.25f, 0.5f, 0.125f}, {0, 0.25f, 0, 0}, {-1, 0.25f, 0, 0},
                      {nan, 0.25f, 0, 0},    {1, -0.25f, 1, 0},           {1, nan, 1, 0},   {1, inf, 1, 0},
                      {1e9f, 0.25f, 100, 25}};
  for (const Row& row : rows) {
    SCOPED_TRACE(fmt::format("scale {} dt {}", row.scale, row.real_dt));
    // A new engine for each row, so game_time() equals the delta of its single step.
    Engine engine(test::test_options());
    engine.set_time_scale(row.scale);
    engine.step(row.real_dt);
    EXPECT_EQ(engine.time_scale(), row.scale_after);
    EXPECT_EQ(engine.delta_time(), row.dt_after);
    EXPECT_EQ(engine.game_time(), row.dt_after);
  }
}

TEST(RandomTest, ReplaysWithASeedAndStaysInRange) {
  struct Row {
    int32_t lo, hi;
  };
  const Row rows[] = {{1, 6},
                      {-5, 5},
                      {0, 0},
                      {7, 3},
                      {std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()},
                      {std::numeric_limits<int32_t>::max() - 1, std::numeric_limits<int32_t>::max()}};
  for (const Row& row : rows) {
    SCOPED_TRACE(fmt::format("[{}, {}]", row.lo, row.hi));
    Random a(42), b(42), c(43);
    std::vector<int32_t> from_a, from_b, from_c;
    for (int i = 0; i < 500; ++i) {
      from_a.push_back(a.range(row.lo, row.hi));
      from_b.push_back(b.range(row.lo, row.hi));
      from_c.push_back(c.range(row.lo, row.hi));
    }
    EXPECT_EQ(from_a, from_b);
    // Reversed bounds are allowed: for {7, 3} hi becomes 7, so each draw must be 7.
    const int32_t hi = std::max(row.lo, row.hi);
    for (int32_t v : from_a) {
      ASSERT_GE(v, row.lo);
      ASSERT_LE(v, hi);
    }
    const std::set<int32_t> seen(from_a.begin(), from_a.end());
    // Widened before subtracting: the full int32 range has 2^32 values, which overflows 32 bits,
    // while -5 to 5 gives 11.
    const int64_t span = static_cast<int64_t>(hi) - row.lo + 1;
    if (span <= 11) {
      EXPECT_EQ(static_cast<int64_t>(seen.size()), span) << "every value of a small range comes up";
    } else {
      // Seeds are compared only on a large range; on {0, 0} two seeds must give the same sequence.
      EXPECT_NE(from_a, from_c) << "another seed, another sequence";
    }
  }
}

TEST(RandomTest, EngineSeedReplaysTheRun) {
  // Builds a whole engine for each call, so no generator state is carried from one run to the
  // next.
  auto draws = [](uint64_t seed) {
    EngineOptions options = test::test_options();
    options.seed = seed;
    Engine engine(std::move(options));
    std::vector<int32_t> out;
    for (int i = 0; i < 20; ++i) out.push_back(engine.random().range(0, 1000));
    return out;
  };
  EXPECT_EQ(draws(7), draws(7));
  EXPECT_NE(draws(7), draws(8));
}

}  // namespace
}  // namespace convoy

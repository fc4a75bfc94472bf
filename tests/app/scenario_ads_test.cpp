// The scenario steps on the ads SDK's recorded calls: lines refused before anything runs, and what a
// failing `expect ad` reports. The calls of a real run are checked by scenarios/ads.scenario.

#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/app/scenario_fixture.h"

namespace convoy {
namespace {

using test::joined;
using test::ScenarioTest;
using ::testing::HasSubstr;

TEST_F(ScenarioTest, AdStepsThatCouldNeverMatchAreRefusedAtTheirLine) {
  struct Case {
    const char* line;
    const char* what;
  } const cases[] = {
      {R"(expect ad "show")", "is not an ads SDK call; calls start with initialize, banner or interstitial"},
      {R"(expect ad "banner show")", "write banner N VERB"},
      {R"(expect ad "interstitial 0")", "write interstitial N VERB"},
      {R"(expect ad "")", "is not an ads SDK call"},
      {"expect ad", R"(write: expect ad "CALL")"},
      {R"(expect no ad "")", "expect no ad needs a part of a call to look for"},
      {R"(expect no ads "x")", R"(write: expect no ad "TEXT")"},
      {R"(expect no ad)", R"(write: expect no ad "TEXT")"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const RunResult r = run(std::string("load Yard\n") + c.line + "\n");
    EXPECT_EQ(r.exit_code, 2);
    ASSERT_EQ(r.messages.size(), 1u);
    EXPECT_THAT(r.messages[0], HasSubstr(at(2)));
    EXPECT_THAT(r.messages[0], HasSubstr(c.what));
  }
}

TEST_F(ScenarioTest, ExpectAdNamesWhatTheSdkRecordedInstead) {
  RunResult r = run("load Yard\nexpect no ad \"show\"\nexpect ad \"initialize app\"\n");
  EXPECT_EQ(r.exit_code, 1);
  ASSERT_EQ(r.messages.size(), 1u) << joined(r.messages);
  EXPECT_THAT(r.messages[0], HasSubstr(at(3)));
  EXPECT_THAT(r.messages[0], HasSubstr("no such call since the previous expect ad (0 since then)"));
}

}  // namespace
}  // namespace convoy

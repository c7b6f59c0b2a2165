/*
 * Tests the checks that compare marked constants with the content: the runner that logs numbered
 * steps and stops at the first failure, the registry that collects the constants, and the audio,
 * item, reward and popup checks. Most cases pass in a constant list of their own to provoke a
 * fault, then read the outcome from the returned result and from the captured log. Log texts are
 * compared with their colour tags, so rewording a message means changing it here too.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "progression/item_globals.hpp"
#include "progression/reward_globals.hpp"
#include "verification/content_check.hpp"
#include "verification/vertifier.hpp"

namespace sumfire::verification {
namespace {

using engine::LogLevel;
using Result = Vertifier::TestResult;

// The log lines of a run, in order, as "I: ..." / "E: ...".
std::vector<std::string> Lines(const engine::CaptureLogSink& sink) {
  std::vector<std::string> lines;
  // Only errors get a prefix of their own; an entry of any other level is written as "I: ".
  for (const auto& entry : sink.Entries())
    lines.push_back((entry.level == LogLevel::Error ? "E: " : "I: ") + entry.message);
  return lines;
}

TEST(Vertifier, LogsEachStepAndStopsAtTheFirstFailure) {
  engine::ScopedLogCapture log(true);
  // Counts the runs of the step named Fourth, which must stay at 0 because Third fails before it.
  int thirdRuns = 0;
  const bool passed = Vertifier::GenericVerification(
      "Demo", {{"First", [] { return Result(true, ""); }},
               {"Second", [] { return Result(true, "2 found"); }},
               {"Third", [] { return Result(false, "no {0} here"); }},
               {"Fourth", [&] {
                  ++thirdRuns;
                  return Result(true, "");
                }}});
  EXPECT_FALSE(passed);
  EXPECT_EQ(thirdRuns, 0);
  // The colour alternates with the index: navy for 0 and 2, teal for 1. An empty message leaves
  // out the colon, as First shows beside Second. The {0} has to come out unchanged, so the message
  // must not be taken as a format, and the closing line is logged even after a failure.
  const std::vector<std::string> expected = {
      "I: <color='olive'>-- Vertification Demo Start --</color>",
      "I: <color=navy> [0] Test First Started </color>",
      "I: <color=navy> [0] Test First Succeeded</color>",
      "I: <color=teal> [1] Test Second Started </color>",
      "I: <color=teal> [1] Test Second Succeeded: 2 found</color>",
      "I: <color=navy> [2] Test Third Started </color>",
      "E: <color='red'> [2] Test Third Failed! Error: no {0} here</color>",
      "I: <color='olive'>-- Vertification Demo Ended --</color>",
  };
  EXPECT_EQ(Lines(log.Sink()), expected);
}

TEST(MarkedConstants, RegisterEachFieldOnceInOrder) {
  // A type local to this test gets a registry of its own, so no constants from elsewhere can
  // appear in the list compared below.
  struct TestMarker {};
  MarkedConstants<TestMarker>::Register("A::X", "x");
  MarkedConstants<TestMarker>::Register("A::Y", "x");
  // Repeats the first registration and must add nothing. A::Y has the same value under another
  // name and is kept, which the checks need in order to find two fields sharing one id.
  MarkedConstants<TestMarker>::Register("A::X", "x");
  const Constants expected = {{"A::X", "x"}, {"A::Y", "x"}};
  EXPECT_EQ(MarkedConstants<TestMarker>::All(), expected);
  // The game's own constants register through their declarations.
  const auto& items = MarkedConstants<ItemIDAttribute>::All();
  EXPECT_NE(
      std::find(items.begin(), items.end(),
                MarkedConstant{"ItemGlobals::ID_SKIN_A", progression::ItemGlobals::ID_SKIN_A}),
      items.end());
  // The count covers the marked reward ids of the game, so marking another one means raising it.
  EXPECT_EQ(MarkedConstants<RewardIDAttribute>::All().size(), 8u);
}

// The shipped content, with the constants under test given by each case.
class AssetChecks : public ::testing::Test {
 protected:
  // Both members last for one test: the root selects the content to check, and the capture
  // collects the log lines the checks write.
  ScopedContentRoot _root{std::filesystem::path(SUMFIRE_TEST_CONTENT_DIR)};
  engine::ScopedLogCapture _log{true};
};

TEST_F(AssetChecks, ShippedContentBacksEveryMarkedConstant) {
  // Without an argument, Run takes the game's own marked constants instead of a list from the
  // test.
  EXPECT_TRUE(AudioVertification::Run());
  EXPECT_TRUE(ItemsVertification::Run());
  EXPECT_TRUE(RewardsVertification::Run());
  EXPECT_EQ(_log->Count(LogLevel::Error), 0u) << _log->Entries().back().message;
  EXPECT_TRUE(_log->Contains("<color='green'>Const AudioGlobals::EFFECT_COIN validated</color>"));
  EXPECT_TRUE(_log->Contains("<color='green'>ItemID skin_a validated</color>"));
  EXPECT_TRUE(_log->Contains("<color='green'>RewardID skip_level validated</color>"));
}

TEST_F(AssetChecks, AMissingClipFailsTheAudioCheckNamingFieldAndPath) {
  const Constants paths = {{"Sounds::GONE", "Effects/NoSuchSound"},
                           {"Sounds::COIN", "Effects/Coin"}};
  // The missing clip is listed first, so the coin clip is reached only if the check carries on
  // after a fault.
  const Result result = AudioVertification::AudioResources(paths);
  EXPECT_FALSE(result.TestSucceeded);
  EXPECT_NE(result.TestMessage.find("Sounds::GONE"), std::string::npos) << result.TestMessage;
  EXPECT_NE(result.TestMessage.find("'Effects/NoSuchSound'"), std::string::npos);
  // The checking goes on past the missing clip.
  EXPECT_TRUE(_log->Contains("<color='green'>Const Sounds::COIN validated</color>"));
  // Run wraps the same check as step 0, so a fault that gives a failed result must also fail the
  // run.
  EXPECT_FALSE(AudioVertification::Run(paths));
  EXPECT_TRUE(_log->Contains(LogLevel::Error, "[0] Test Audio Resources Failed! Error: "));
}

TEST_F(AssetChecks, ItemIdentifierFaults) {
  struct Case {
    const char* what;
    Constants ids;
    std::string message;
  };
  // In the first case the equal values stand first and third, so a duplicate has to be found
  // without being next to its twin. In the second case the faulty id comes first, so that the one
  // after it shows whether the check goes on.
  const Case cases[] = {
      {"duplicate value",
       {{"A::ONE", "skin_a"}, {"A::TWO", "safety_net"}, {"A::THREE", "skin_a"}},
       "Multiple fields found with ItemID skin_a"},
      {"no picture",
       {{"A::ONE", "no_such_item"}, {"A::TWO", "skin_b"}},
       "No Sprite found for ItemID 'no_such_item' inside ItemAssets"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Result result = ItemsVertification::ItemIDs(c.ids);
    EXPECT_FALSE(result.TestSucceeded);
    EXPECT_EQ(result.TestMessage, c.message);
    EXPECT_FALSE(ItemsVertification::Run(c.ids));
  }
  // The identifiers after a fault are still checked.
  EXPECT_TRUE(_log->Contains("<color='green'>ItemID skin_b validated</color>"));
}

TEST_F(AssetChecks, RewardIdentifierFaults) {
  // A missing picture does not end the loop: skip_level comes after it and is still validated.
  const Result missing =
      RewardsVertification::RewardIDs({{"R::A", "no_such_reward"}, {"R::B", "skip_level"}});
  EXPECT_FALSE(missing.TestSucceeded);
  EXPECT_EQ(missing.TestMessage,
            "No Sprite found for RewardID 'no_such_reward' inside RewardAssets");
  EXPECT_TRUE(_log->Contains("<color='green'>RewardID skip_level validated</color>"));
  // A duplicate stops the checking at once.
  _log.Sink().Clear();
  // The log was cleared just before, so the search below sees only lines of this call. R::C stands
  // after the duplicate and must therefore leave no trace.
  const Result duplicate = RewardsVertification::RewardIDs(
      {{"R::A", "skip_level"}, {"R::B", "skip_level"}, {"R::C", "skin_a_reward"}});
  EXPECT_FALSE(duplicate.TestSucceeded);
  EXPECT_EQ(duplicate.TestMessage, "Multiple fields found with RewardID skip_level");
  EXPECT_FALSE(_log->Contains("skin_a_reward"));
}

TEST(AssetTables, AMissingTableFailsTheFirstStepAndSkipsTheIdentifiers) {
  // The process id in the name keeps test processes that run at the same time out of each other's
  // folder.
  const auto empty = std::filesystem::temp_directory_path() /
                     ("sumfire_verify_empty_content_" + std::to_string(::getpid()));
  std::filesystem::create_directories(empty);
  {
    ScopedContentRoot root(empty);
    engine::ScopedLogCapture log(true);
    // Loading the table is step 0. When it fails, the runner stops and the step that checks the
    // ids is not started.
    EXPECT_FALSE(ItemsVertification::Run({{"A::ONE", "skin_a"}}));
    EXPECT_FALSE(RewardsVertification::Run({{"R::A", "skip_level"}}));
    EXPECT_TRUE(log->Contains(LogLevel::Error,
                              "[0] Test ItemAssets Failed! Error: No `ItemAssets` Assets object"));
    EXPECT_TRUE(log->Contains(LogLevel::Error, "[0] Test RewardAssets Failed! Error: "));
    EXPECT_FALSE(log->Contains("Test ItemIDs Started"));
    EXPECT_FALSE(log->Contains("Test RewardIDs Started"));
  }
  // Comes after the block, so the content root no longer points at the folder when it is deleted.
  std::filesystem::remove_all(empty);
}

TEST(PopupViews, EveryPopupNeedsAViewTemplate) {
  engine::ScopedLogCapture log(true);
  const Constants ids = {{"P::A", "APopup"}, {"P::B", "BPopup"}};
  auto only = [](std::string known) {
    return [known](const std::string& id) { return known.empty() || id == known; };
  };
  const Result all = MonoPopupsVertification::PopupViews(ids, only(""));
  EXPECT_TRUE(all.TestSucceeded);
  EXPECT_EQ(all.TestMessage, "");
  EXPECT_EQ(log->Count(LogLevel::Info), 2u);
  EXPECT_TRUE(log->Contains("<color='green'>Popup APopup validated</color>"));
  EXPECT_TRUE(log->Contains("<color='green'>Popup BPopup validated</color>"));

  // APopup has no view here while BPopup has one, so the message must name the first.
  const Result missing = MonoPopupsVertification::PopupViews(ids, only("BPopup"));
  EXPECT_FALSE(missing.TestSucceeded);
  EXPECT_NE(missing.TestMessage.find("'APopup'"), std::string::npos) << missing.TestMessage;
  EXPECT_NE(missing.TestMessage.find("MonoPopupViews"), std::string::npos);
  EXPECT_FALSE(MonoPopupsVertification::Run(ids, only("BPopup")));
  EXPECT_TRUE(log->Contains(LogLevel::Error, "[0] Test PopupViews Failed! Error: "));
}

}  // namespace
}  // namespace sumfire::verification

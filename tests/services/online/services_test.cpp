// The local online game service: profile names, the profile database, signing in and out
// through login modules, and the leaderboard poster.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "../../saveload/test_support.hpp"
#include "progression/rewards_processor.hpp"
#include "saveload/storage.hpp"
#include "services/online/gpgs_login_module.hpp"
#include "services/online/leaderboards_register_system.hpp"
#include "services/online/local_game_service.hpp"
#include "services/online/platform_globals.hpp"
#include "services/online/profile_store.hpp"
#include "userdata/user_data.hpp"
#include "userdata/user_levels_data.hpp"
#include "userdata/user_quests_data.hpp"

namespace sumfire::services {
namespace {

using Choice = LocalGameService::ProfileChoice;

// Gives each test that uses it a service opened on a database file in the test's folder. The
// prompt callback answers within the call, with whatever nextChoice holds at that moment, so with
// these screens a Login has finished by the time it returns. Tests therefore set nextChoice before
// they call Login.
struct ServicesTest : ::testing::Test {
  saveload_test::TempDataFolder folder;
  // What the sign-in prompt answers next; none: the player dismisses it.
  std::optional<Choice> nextChoice;
  int prompts = 0;
  int leaderboardScreens = 0;
  LocalGameService::Installation screens;

  // The order matters: the service is replaced first, because Install has to act on the new
  // instance and not on one left by an earlier test.
  void SetUp() override {
    LocalGameService::ResetInstance(folder.Root() / ProfileStore::DATABASE_FILE_NAME);
    GPGSLoginModule::ResetForNewRun();
    screens = LocalGameService::Instance().Install(
        [this](auto answer) {
          ++prompts;
          answer(nextChoice);
        },
        [this] { ++leaderboardScreens; });
  }
  // The installed callbacks capture this fixture, so they are released before the instance is
  // replaced and before the fixture itself goes away.
  void TearDown() override {
    screens.Reset();
    LocalGameService::ResetInstance();
    GPGSLoginModule::ResetForNewRun();
  }
  LocalGameService& Service() { return LocalGameService::Instance(); }
};

// The limit counts characters and not bytes, so twenty two-byte umlauts still pass. Control
// characters inside a name and malformed UTF-8, such as a lead byte with nothing after it, reject
// the whole name instead of being cut out.
TEST(ProfileNames, AreTrimmedAndHoldOneToTwentyPrintableCharacters) {
  const struct {
    std::string typed;
    std::optional<std::string> name;
  } cases[] = {
      {"Mia", "Mia"},
      {"  Jonas Weber \t", "Jonas Weber"},
      {"", std::nullopt},
      {"    ", std::nullopt},
      {"abcdefghijklmnopqrst", "abcdefghijklmnopqrst"},  // 20
      {"abcdefghijklmnopqrstu", std::nullopt},           // 21
      {"ÄÖÜäöüßÄÖÜäöüßÄÖÜäöü", "ÄÖÜäöüßÄÖÜäöüßÄÖÜäöü"},  // 20 characters, 40 bytes
      {"Tab\tinside", std::nullopt},
      {"line\nbreak", std::nullopt},
      {"bell\x07", std::nullopt},
      {"broken\xC3", std::nullopt},
      {"\xC0\xAF", std::nullopt},    // an overlong '/'
      {"<b>Lea</b>", "<b>Lea</b>"},  // kept as typed; shown without text tags
  };
  for (const auto& c : cases)
    EXPECT_EQ(ProfileStore::CleanName(c.typed), c.name) << "typed: " << c.typed;
}

TEST_F(ServicesTest, TheDatabaseKeepsNamesAsTypedAndTheBestScorePerBoardAndProfile) {
  ProfileStore store(folder.Root() / "store.db");
  // The quote and the SQL after it would end a string literal if the name were pasted into a
  // statement; getting the same text back shows that it was stored as plain data.
  const std::string tricky = "Bo'); DROP TABLE x--";
  const auto bo = store.SignInProfile(tricky, "Sprites/Avatars/avatar_2");
  ASSERT_TRUE(bo);
  EXPECT_EQ(bo->name, tricky);
  // The trimmed name identifies the profile: the added spaces lead to the same id, and the avatar
  // given at the later sign-in replaces the earlier one.
  const auto again = store.SignInProfile("  " + tricky + " ", "Sprites/Avatars/avatar_3");
  ASSERT_TRUE(again);
  EXPECT_EQ(again->id, bo->id);
  EXPECT_EQ(again->avatar, "Sprites/Avatars/avatar_3");
  EXPECT_FALSE(store.SignInProfile("   ", ""));

  // Twelve players; the board lists the ten best, ties by who got there first.
  std::vector<std::int64_t> ids;
  for (int i = 0; i < 12; ++i) ids.push_back(store.SignInProfile("P" + std::to_string(i), "")->id);
  // Scores are i % 6, so each value from 0 to 5 occurs twice, six players apart: P5 and P11 both
  // get 5, at times 1005 and 1011. That makes a tie at every rank for the time to settle.
  for (int i = 0; i < 12; ++i) store.ReportScore("b", ids[i], i % 6, 1000 + i);
  store.ReportScore("b", ids[0], 9, 2000);
  store.ReportScore("b", ids[0], 3, 3000);  // a worse score keeps the better one
  // A high score on another board, which must not lift P1 in the ranking of board b.
  store.ReportScore("other", ids[1], 99, 1);
  const auto top = store.TopScores("b", 10);
  ASSERT_EQ(top.size(), 10u);
  EXPECT_EQ(top[0].name, "P0");
  EXPECT_EQ(top[0].score, 9);
  // The time belongs to the best score, so the worse report at 3000 leaves it at 2000 as well.
  EXPECT_EQ(top[0].time, 2000);
  EXPECT_EQ(top[1].name, "P5");  // 5 at time 1005 before P11's 5 at 1011
  EXPECT_EQ(top[2].name, "P11");
  // After P0 with 9 come the pairs for 5, 4, 3 and 2, which fill nine places. The tenth goes to P1
  // with 1 at time 1001; P7 with the same score at 1007 and P6 with 0 fall off the list.
  EXPECT_EQ(top[9].score, 1);
}

TEST_F(ServicesTest, TwoLoginModulesInitializeTheServiceOnceAndEachSignsInSilently) {
  auto first = std::make_shared<GPGSLoginModule>();
  auto second = std::make_shared<GPGSLoginModule>();
  EXPECT_EQ(Service().InitializeCount(), 1);
  EXPECT_TRUE(Service().IsActive());
  EXPECT_EQ(Service().DebugLog(), BuildGlobals::IsDebugBuild());
  // The constructor makes the silent attempt, so two modules give two attempts although the
  // service was initialized once. Both fail here because no profile has signed in yet.
  EXPECT_EQ(Service().SilentAttempts(), 2);
  EXPECT_FALSE(second->IsLoggedIn());
  EXPECT_EQ(prompts, 0);  // a silent sign-in never asks
}

TEST_F(ServicesTest, SigningInReportsThroughTheEventAndCallbackAndASilentSignInRestoresIt) {
  auto module = std::make_shared<GPGSLoginModule>();
  std::vector<bool> states;
  auto sub = module->LoginStateChangedEvent().Subscribe([&](bool s) { states.push_back(s); });
  std::vector<std::pair<bool, std::string>> answers;
  auto record = [&](bool ok, const std::string& message) { answers.emplace_back(ok, message); };

  // nextChoice is still empty, which the service treats as a dismissal: the answer is false with
  // an empty message, unlike the blank name below, which brings INVALID_NAME.
  module->Login(record);  // dismissed
  nextChoice = Choice{"   ", "Sprites/Avatars/avatar_1"};
  module->Login(record);  // no valid name
  nextChoice = Choice{" Mia ", "Sprites/Avatars/avatar_4"};
  module->Login(record);
  // Failed attempts raise the event too, so a listener hears one state per Login and not just the
  // changes.
  EXPECT_EQ(states, (std::vector<bool>{false, false, true}));
  ASSERT_EQ(answers.size(), 3u);
  EXPECT_EQ(answers[0], std::make_pair(false, std::string()));
  EXPECT_EQ(answers[1], std::make_pair(false, std::string(LocalGameService::INVALID_NAME)));
  EXPECT_EQ(answers[2], std::make_pair(true, std::string()));
  EXPECT_EQ(module->Username(), "Mia");

  // The next run restores the profile without asking.
  sub.Reset();
  module.reset();
  // The same file is opened again, so the new instance can know Mia only from what the first one
  // stored there.
  LocalGameService::ResetInstance(folder.Root() / ProfileStore::DATABASE_FILE_NAME);
  GPGSLoginModule::ResetForNewRun();
  // This prompt never answers, so the signed-in state checked below must come from the silent
  // attempt in the module's constructor.
  screens = LocalGameService::Instance().Install([this](auto) { ++prompts; }, {});
  auto nextRun = std::make_shared<GPGSLoginModule>();
  EXPECT_TRUE(nextRun->IsLoggedIn());
  EXPECT_EQ(nextRun->Username(), "Mia");
  EXPECT_EQ(Service().LocalUser()->avatar, "Sprites/Avatars/avatar_4");

  // Signing out reports false and keeps the profile, but the next scene stays signed out.
  std::vector<bool> after;
  auto sub2 = nextRun->LoginStateChangedEvent().Subscribe([&](bool s) { after.push_back(s); });
  nextRun->Logout();
  EXPECT_EQ(after, std::vector<bool>{false});
  EXPECT_EQ(nextRun->Username(), "");
  // The signed-out state outlives the module that caused it: a module built later in the same run
  // does not restore the profile, although it is still in the database.
  auto scene = std::make_shared<GPGSLoginModule>();
  EXPECT_FALSE(scene->IsLoggedIn());
  // One profile also shows that the dismissed prompt and the blank name left no entry behind.
  ASSERT_EQ(Service().Profiles().size(), 1u);
  EXPECT_EQ(Service().Profiles()[0].name, "Mia");
}

TEST_F(ServicesTest, AModuleGoneBeforeThePromptAnswersHearsNothing) {
  std::function<void(const std::optional<Choice>&)> pending;
  // Keeps the answer function instead of calling it, so the test can destroy the module while its
  // login is still open.
  screens = Service().Install([&](auto answer) { pending = answer; }, {});
  auto module = std::make_shared<GPGSLoginModule>();
  bool called = false;
  module->Login([&](bool, const std::string&) { called = true; });
  module.reset();
  ASSERT_TRUE(pending);
  pending(Choice{"Late", ""});
  EXPECT_FALSE(called);
  EXPECT_TRUE(Service().IsAuthenticated());  // the service itself took the answer
}

TEST_F(ServicesTest, ScoresArePostedOnlyWhileSignedInAndInTheBoardsOrder) {
  auto player = std::make_shared<userdata::UserData>(progression::RewardsProcessor::Factory());
  auto storage = Orlo::SaveLoadSystem::StorageGlobals::CreateStorage(
      {player}, Orlo::SaveLoadSystem::StorageGlobals::GameEnvironment(folder.Data()));
  // Loading comes before the levels are set, so that the values below are the ones in place when
  // scores are posted.
  storage->Load();
  using LevelState = userdata::UserLevelsData::LevelData::LevelState;
  auto& levels = *player->LevelsData();
  // Two beaten levels, one skipped and a current level of 3 give the two campaign boards different
  // scores, 2 and 3. A skipped level counted as beaten, or boards that were swapped, would show.
  levels.SetLevelState(0, LevelState::Beaten);
  levels.SetLevelState(1, LevelState::Beaten);
  levels.SetLevelState(2, LevelState::Skipped);
  levels.CurrentLevel = 3;
  // Read from the quest instead of written as a number, so the test holds whatever progress the
  // player data starts with.
  const auto challengers =
      player->QuestsData()
          ->GetQuestProgression(LeaderboardsRegisterSystem::CHALLENGERS_QUEST_ID, false)
          .CurrentProgress;

  auto module = std::make_shared<GPGSLoginModule>();
  LeaderboardsRegisterSystem poster(module);
  // Nobody has signed in yet, so this call must leave the board empty.
  poster.UpdateLeaderboards(*player);
  EXPECT_TRUE(Service().TopScores(GPGSIds::leaderboard_campaign_levels_beaten).empty());

  // Another kind of login module posts nothing either.
  struct OtherLogin final : ILoginModule {
    engine::EventSource<bool> changed;
    engine::Event<bool>& LoginStateChangedEvent() override { return changed; }
    // Claims to be logged in, and the service really is signed in as Ada by then, so the kind of
    // module is the one reason left for posting nothing.
    bool IsLoggedIn() const override { return true; }
    void Login(LoginCallback) override {}
    void Logout() override {}
  };
  nextChoice = Choice{"Ada", ""};
  module->Login({});
  auto other = std::make_shared<OtherLogin>();
  LeaderboardsRegisterSystem(other).UpdateLeaderboards(*player);
  EXPECT_TRUE(Service().TopScores(GPGSIds::leaderboard_campaign_current_level).empty());

  std::vector<std::pair<std::string, bool>> handled;
  poster.ReportScore(5, "handled_board",
                     [&](const std::string& id, bool ok) { handled.emplace_back(id, ok); });
  // The handler has already run when ReportScore returns, and its id names the service, GPGS, not
  // the board the score went to.
  EXPECT_EQ(handled, (std::vector<std::pair<std::string, bool>>{{"GPGS", true}}));
  poster.UpdateLeaderboards(*player);
  const auto score = [&](const char* board) {
    const auto top = Service().TopScores(board);
    // An empty board gives -1, which keeps a board that was never posted to apart from one holding
    // a score of 0.
    return top.empty() ? -1 : top[0].score;
  };
  EXPECT_EQ(score(GPGSIds::leaderboard_campaign_levels_beaten), 2);
  EXPECT_EQ(score(GPGSIds::leaderboard_campaign_current_level), 3);
  EXPECT_EQ(score(GPGSIds::leaderboard_challengers_beaten), challengers);
}

}  // namespace
}  // namespace sumfire::services

// Analytics: the parameter groups of every event, the collapsing of repeated keys and the local
// store.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <functional>

#include "../scratch_folder.hpp"
#include "data/database/static_database.hpp"
#include "data/records/item_data.hpp"
#include "data/records/reward_data.hpp"
#include "engine/core/data_folder.hpp"
#include "engine/core/log.hpp"
#include "services/analytics/analytics_globals.hpp"
#include "services/analytics/analytics_store.hpp"

namespace sumfire::services {
namespace {
using G = AnalyticsGlobals;
using Params = std::vector<AnalyticsParameter>;

// Parses a small text database and returns the record by value, since the database itself is a
// temporary that ends with this statement.
template <typename T>
T Record(const std::string& text, const std::string& id) {
  return data::StaticDatabaseParser::ParseDatabase<T>(text)->GetFirstData(id);
}

// Puts a capturing sink in place of the real ones for each test, and restores them afterwards so
// that later tests do not send into a capture nobody reads.
class Analytics : public ::testing::Test {
 protected:
  void SetUp() override { capture = AnalyticsService::Instance().CaptureForTests(); }
  void TearDown() override { AnalyticsService::Instance().ResetSinks(); }
  std::shared_ptr<CapturingAnalytics> capture;
};

TEST_F(Analytics, EveryEventHasItsNameAndParameterGroup) {
  const auto reward = Record<data::RewardData>(
      "coins -> reward.type = currency\ncoins -> quantity = 40\n", "coins");
  // Written with a space after the comma, b before a: the parameter expected below is "b,a", so
  // blanks are dropped and the order is kept, not sorted.
  const auto item = Record<data::ItemData>(
      "pu -> type = power_up\npu -> price = 150\npu -> consumeable = true\npu -> feature_ids = b, "
      "a\n",
      "pu");
  // Only the type is given. Its case below fixes what the absent fields become: price 0, not
  // consumeable and an empty feature list.
  const auto bare = Record<data::ItemData>("skin -> type = skin\n", "skin");
  const LevelAnalyticsData level{7, 3, 2, "Playing"};
  // Progress 17 lies beyond the goal of 15 on purpose; the event must carry it as it is and not
  // cap it.
  const QuestAnalyticsData quest{"q", "kill", 15, 17, 1, true, true, false};
  formulas::FormulaCalcResult formula;
  formula.Answer = 21;
  formula.FinalFormulaString = "7*3";
  // The given answer 21 equals the formula's, so the event must say correct. The two fake answers
  // become one text, "20,22.5", with no needless decimals on the whole number.
  const AnswerAnalyticsData answer{21.0f, {20.0f, 22.5f}, 3, 0, 9, 2};

  const Params levelParams{{"Level", 7},
                           {"Level Play Count", 3},
                           {"Level Loss Count", 2},
                           {"Level State", std::string("Playing")}};
  const Params rewardParams{{"RewardID", std::string("coins")},
                            {"Reward Quantity", std::uint64_t{40}}};
  const Params questParams{{"QuestID", std::string("q")},
                           {"Quest Type", std::string("kill")},
                           {"Quest Goal", 15},
                           {"Quest Progress", 17},
                           {"Quest Index", 1},
                           {"Quest Is Achievement", true},
                           {"Quest Is Completed", true},
                           {"Quest Is Finished", false}};
  const Params itemParams{{"ItemID", std::string("pu")},
                          {"Item Type", std::string("power_up")},
                          {"Item Price", std::uint64_t{150}},
                          {"Item Is Consumeable", true},
                          {"Item FeaturesIDs", std::string("b,a")}};

  // One row of the table: the call to make, and the name and the parameters that it must produce,
  // in this order.
  struct Case {
    std::function<void()> send;
    std::string name;
    Params parameters;
  };
  // The calls capture the records above by reference and run in the loop below, while those are
  // still in scope. Note that the two settings toggles send the texts "True" and "False", whereas
  // the flags of quests and items are sent as real bools.
  const Case cases[] = {
      {[&] { G::SendLevelPlayEvent(level); }, "Level Play", levelParams},
      {[&] { G::SendLevelCompletedEvent(level); }, "Level Completed", levelParams},
      {[&] { G::SendLevelSkippedEvent(level); }, "Level Skipped", levelParams},
      {[&] { G::SendLevelLostEvent(level); }, "Level Lost", levelParams},
      {[&] { G::SendSeeDoubleRewardEvent(reward); }, "See Double Reward", rewardParams},
      {[&] { G::SendUseDoubleRewardEvent(reward); }, "Use Double Reward", rewardParams},
      {[&] { G::SendClaimedRewardEvent(reward); }, "Claimed Reward", rewardParams},
      {[&] { G::SendQuestStartedEvent(quest); }, "Quest Started", questParams},
      {[&] { G::SendQuestProgressedEvent(quest); }, "Quest Progressed", questParams},
      {[&] { G::SendQuestCompletedEvent(quest); }, "Quest Completed", questParams},
      {[&] { G::SendQuestClaimedEvent(quest); }, "Quest Claimed", questParams},
      {[&] { G::SendUsedItemEvent(item); }, "Used Item", itemParams},
      {[&] { G::SendBoughtItemEvent(item); }, "Bought Item", itemParams},
      {[&] { G::SendUsedItemEvent(bare); },
       "Used Item",
       {{"ItemID", std::string("skin")},
        {"Item Type", std::string("skin")},
        {"Item Price", std::uint64_t{0}},
        {"Item Is Consumeable", false},
        {"Item FeaturesIDs", std::string("")}}},
      {[&] { G::SendStartedVersusEvent(); }, "Started Versus", {}},
      {[&] { G::SendFinishedVersusEvent(); }, "Finished Versus", {}},
      {[&] { G::SendOpenedCharacterCustomizationEvent("skin_a"); },
       "Opened Character Customization",
       {{"Equiped SkinID", std::string("skin_a")}}},
      {[&] { G::SendOpenSettingsEvent(); }, "Open Settings", {}},
      {[&] { G::SendToggleSoundSettingEvent(true); },
       "Toggle Sound Setting",
       {{"Value", std::string("True")}}},
      {[&] { G::SendToggleMusicSettingEvent(false); },
       "Toggle Music Setting",
       {{"Value", std::string("False")}}},
      {[&] { G::SendRewardAdWatchEvent("LocalAdNetwork"); },
       "Reward Ad Watch",
       {{"Provider", std::string("LocalAdNetwork")}}},
      {[&] { G::SendInterstitialAdWatchEvent("LocalAdNetwork", "special"); },
       "Interstitial Ad Watch",
       {{"Provider", std::string("LocalAdNetwork")}, {"SpecialAdID", std::string("special")}}},
      {[&] { G::SendAnsweredEquationEvent(answer, formula); },
       "Answered Equation",
       {{"Input Answer Given", 21.0f},
        {"Input Is Correct Answer", true},
        {"Input Fake Answers", std::string("20,22.5")},
        {"Consecutive Correct", 3},
        {"Consecutive Incorrect", 0},
        {"Total Correct", 9},
        {"Total Incorrect", 2},
        {"Formula Answer", 21.0f},
        {"Formula String", std::string("7*3")}}},
  };
  std::set<std::string> names;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Empties the capture, so the count of 1 below proves that each call sends exactly one event.
    capture->Clear();
    c.send();
    // ASSERT, because the next lines read element 0.
    ASSERT_EQ(capture->Events().size(), 1u);
    EXPECT_EQ(capture->Events()[0].Name, c.name);
    EXPECT_EQ(capture->Events()[0].Parameters, c.parameters);
    names.insert(c.name);
  }
  // The table has 23 rows, but Used Item appears twice, once with the full item and once with the
  // bare one, which leaves 22 different names. A new event needs a row above and a higher number
  // here.
  EXPECT_EQ(names.size(), 22u);
}

TEST_F(Analytics, AWrongAnswerIsNotCorrect) {
  formulas::FormulaCalcResult formula;
  formula.Answer = 21;
  // 20 was given where 21 is right. The checks go by position, so moving a parameter within the
  // group breaks them.
  auto params = G::GetAnswerParams(AnswerAnalyticsData{20.0f, {}, 0, 1, 0, 1}, formula);
  EXPECT_EQ(params[1], (AnalyticsParameter{"Input Is Correct Answer", false}));
  EXPECT_EQ(params[2], (AnalyticsParameter{"Input Fake Answers", std::string("")}));
  // A missing list gives the same empty text as an empty one. The cast is needed because a bare
  // nullptr does not say what type of element the list has.
  EXPECT_EQ(G::ArrayToParameter("x", static_cast<const std::vector<std::string>*>(nullptr)).Value,
            AnalyticsValue(std::string()));
}

// Tells the two overloads apart: nullopt marks a call by name alone, which an empty parameter list
// could not be distinguished from otherwise.
class RecordingPlatform final : public IAnalyticsPlatform {
 public:
  void CustomEvent(const std::string& name) override { calls.push_back({name, std::nullopt}); }
  void CustomEvent(const std::string& name, const std::vector<AnalyticsParameter>& p) override {
    calls.push_back({name, p});
  }
  std::vector<std::pair<std::string, std::optional<Params>>> calls;
};

TEST(EngineAnalyticsSink, LaterKeysReplaceEarlierOnesAndEmptyEventsGoByNameAlone) {
  auto platform = std::make_shared<RecordingPlatform>();
  EngineAnalytics sink(platform);
  // Key a comes twice, with 1 and then 3. One entry is left and it holds the later value.
  sink.FireEvent("E", {{"a", 1}, {"b", 2}, {"a", 3}});
  sink.FireEvent("Finished Versus", {});
  // The short form arrives as an ordinary event with a single parameter, v = true.
  sink.FireEventKeyValue("K", "v", true);
  ASSERT_EQ(platform->calls.size(), 3u);
  EXPECT_EQ(platform->calls[0].second, (Params{{"a", 3}, {"b", 2}}));
  EXPECT_EQ(platform->calls[1].first, "Finished Versus");
  EXPECT_FALSE(platform->calls[1].second.has_value());
  EXPECT_EQ(platform->calls[2].second, (Params{{"v", true}}));
}

// Reads the store's file through a connection of its own, so the tests see what is really on disk.
// Opening read-only also means that a missing file is an error and is not created empty.
std::vector<std::pair<std::string, std::string>> Rows(const std::filesystem::path& file) {
  std::vector<std::pair<std::string, std::string>> rows;
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* statement = nullptr;
  EXPECT_EQ(sqlite3_prepare_v2(db, "SELECT name, parameters FROM events ORDER BY id", -1,
                               &statement, nullptr),
            SQLITE_OK);
  // The loop is skipped when preparing failed and left the statement null, since EXPECT does not
  // stop the function. The column texts belong to SQLite and last only until the next step, so
  // they are copied into strings at once.
  while (statement && sqlite3_step(statement) == SQLITE_ROW)
    rows.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)),
                      reinterpret_cast<const char*>(sqlite3_column_text(statement, 1)));
  // The statement goes before the connection, because SQLite refuses to close a connection with
  // open statements.
  sqlite3_finalize(statement);
  sqlite3_close(db);
  return rows;
}

TEST(AnalyticsStore, OneRowPerEventWithParametersAsJson) {
  testing::ScratchFolder folder("sumfire_services_tests");
  // The shared store is pointed at the scratch folder before any event is sent; the sink made
  // below without a platform writes there.
  SqliteAnalyticsStore::Shared()->UseDataFolder(engine::DataFolder(folder.Root()));
  {
    EngineAnalytics sink;  // the shared store, handed the data folder
    sink.FireEvent("Level Play",
                   {{"Level", 4}, {"Level State", std::string("Playing")}, {"x", 0.1f}});
    sink.FireEvent("Open Settings", {});
    // Event text never changes what the SQL does.
    sink.FireEvent("x'); DROP TABLE events; --", {{"k'\"", std::string("v'); --")}});
  }
  const auto rows = Rows(folder.Root() / "analytics.db");
  ASSERT_EQ(rows.size(), 3u);
  // The float 0.1f must appear as 0.1, not with the extra digits it would show when widened to a
  // double.
  EXPECT_EQ(rows[0], (std::pair<std::string, std::string>{
                         "Level Play", R"({"Level":4,"Level State":"Playing","x":0.1})"}));
  // An event without parameters stores an empty JSON object, so the column can be parsed for each
  // row.
  EXPECT_EQ(rows[1], (std::pair<std::string, std::string>{"Open Settings", "{}"}));
  EXPECT_EQ(rows[2].first, "x'); DROP TABLE events; --");
  // Only the double quote in the key is escaped, as JSON requires; the single quote means nothing
  // to JSON and stays as it is.
  EXPECT_EQ(rows[2].second, R"({"k'\"":"v'); --"})");
}

TEST(AnalyticsStore, AFailingStoreIsLoggedOnceAndIgnored) {
  testing::ScratchFolder folder("sumfire_services_tests");
  // SQLite cannot open a folder as a database, so the store fails on any machine without changing
  // file permissions.
  std::filesystem::create_directories(folder.Root() /
                                      "blocked.db");  // a folder where the file should be
  SqliteAnalyticsStore store(folder.Root() / "blocked.db");
  // Starts after the store is made, so the one warning counted below was logged by the events and
  // not by the constructor.
  engine::ScopedLogCapture capture(true);
  // Five failing events but a single warning: a broken store must not flood the log, and since
  // analytics are optional it is not logged as an error.
  for (int i = 0; i < 5; ++i) store.CustomEvent("Level Play", {{"Level", i}});
  EXPECT_FALSE(store.Healthy());
  EXPECT_EQ(capture->Count(engine::LogLevel::Warning), 1u);
  EXPECT_EQ(capture->Count(engine::LogLevel::Error), 0u);
}

TEST(AnalyticsServiceSinks, EveryEventGoesToEverySinkInOrderAndAThrowingSinkIsContained) {
  // Both ways of sending throw, as the service forwards them separately and has to contain the
  // exception in each.
  struct Throwing final : IAnalytics {
    void FireEvent(const std::string&, const std::vector<AnalyticsParameter>&) override {
      throw std::runtime_error("boom");
    }
    void FireEventKeyValue(const std::string&, const std::string&, const AnalyticsValue&) override {
      throw std::runtime_error("boom");
    }
  };
  auto first = std::make_shared<CapturingAnalytics>();
  auto second = std::make_shared<CapturingAnalytics>();
  auto& service = AnalyticsService::Instance();
  // The throwing sink stands in the middle. The second capture gets its events only if the service
  // goes on with the list after the exception.
  service.SetSinks({first, std::make_shared<Throwing>(), second});
  engine::ScopedLogCapture capture(true);
  service.FireEvent("A", {});
  service.FireEventKeyValue("B", "k", 1);
  EXPECT_EQ(first->Names(), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(second->Names(), (std::vector<std::string>{"A", "B"}));
  // This test has no fixture to restore the sinks, so it does so itself; otherwise the throwing
  // sink would stay in the service for the tests that follow.
  service.ResetSinks();
}

}  // namespace
}  // namespace sumfire::services

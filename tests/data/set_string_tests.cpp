/*
 * Checks how set strings such as "name[*path, key]" turn into display text. A "*" part is replaced
 * by a value from the record's tree, the results are looked up in the language file, and bracketed
 * parameters fill the {0} and {1} places. The fixture writes that language file before each test
 * and offers helpers to build a tree and resolve a string. Tests then cover normal use, faulty
 * content and the localizing methods of real records.
 */
#include <gtest/gtest.h>

#include "data/settings/data_settings.hpp"
#include "data/static_database_utils.hpp"
#include "engine/core/log.hpp"
#include "test_content.hpp"

namespace sumfire::data {
namespace {

class SetStrings : public ::testing::Test {
 protected:
  void SetUp() override {
    _content.Write("Languages/english.json", test::TempContent::LanguageJson(
                                                 "en", {{"quest_kill_desc", "Destroy {0} enemies"},
                                                        {"reward_coins_name", "{0} coins"},
                                                        {"skin_a", "Comet"},
                                                        {"unlock_x", "Unlock {0}"},
                                                        {"pair", "{0} and {1}"},
                                                        {"plain", "Plain"}}));
  }
  // The database and the record are temporaries; the returned shared pointer is what keeps the
  // tree alive. Lines must use the id "r".
  std::shared_ptr<Properties> Node(const std::string& lines) {
    return StaticDatabaseParser::ParseDatabase<QuestData>(lines)->GetFirstData("r").GetProperties();
  }
  std::string Text(const std::string& set, const std::shared_ptr<Properties>& node) {
    return StaticDatabaseUtils::LocalizeDatabaseFormatSet(set, node).GetTranslation();
  }
  test::TempContent _content;
};

TEST_F(SetStrings, ReferencesParametersAndNesting) {
  auto node = Node(
      "r -> goal = 25\n"
      "r -> name_key = plain\n"
      "r -> reward.param = skin_a\n"
      "r -> ratio = 2.5\n"
      "r -> big = 1000\n");
  struct Case {
    std::string set, text;
  };
  // Whole numbers get digit grouping, so 1000 becomes "1,000", while other parameters are looked
  // up as keys: skin_a becomes "Comet". Brackets nest, so a comma inside an inner pair doesn't
  // split the outer list, and an empty parameter is skipped without using up a place. A key that
  // isn't found is shown with "k> " in front.
  const Case cases[] = {
      {"quest_kill_desc[*goal]", "Destroy 25 enemies"},
      {"quest_kill_desc[ *big ]", "Destroy 1,000 enemies"},
      {"quest_kill_desc[*ratio]", "Destroy 2.5 enemies"},
      {"*name_key", "Plain"},
      {"plain", "Plain"},
      {"unlock_x[*reward.param]", "Unlock Comet"},
      {"unlock_x[unlock_x[skin_a]]", "Unlock Unlock Comet"},
      {"pair[*goal, skin_a]", "25 and Comet"},
      {"pair[unlock_x[skin_a], *goal]", "Unlock Comet and 25"},
      {"pair[*goal,, skin_a]", "25 and Comet"},
      // A missing leaf stands in as its path text, which is then looked up as a key.
      {"unlock_x[*reward.missing]", "Unlock k> reward.missing"},
      {"missing_key", "k> missing_key"},
  };
  for (const auto& c : cases) EXPECT_EQ(Text(c.set, node), c.text) << c.set;
  // This resolver only replaces a reference by its raw value, without a language lookup. Text
  // without "*" passes through, and a missing leaf gives its path without the star.
  EXPECT_EQ(StaticDatabaseUtils::GetValueOfSetString("*goal", node), "25");
  EXPECT_EQ(StaticDatabaseUtils::GetValueOfSetString("goal", node), "goal");
  EXPECT_EQ(StaticDatabaseUtils::GetValueOfSetString("*nothing", node), "nothing");
}

TEST_F(SetStrings, ContentMistakesNeverThrowIntoTheText) {
  engine::ScopedLogCapture log(true);
  auto node = Node(
      "r -> goal = 3\n"
      "r -> loop = unlock_x[*loop]\n");
  // A reference through a missing node raises from the plain resolver ...
  EXPECT_THROW(StaticDatabaseUtils::GetValueOfSetString("*type.skin_id", node),
               StaticDatabaseError);
  // ... but a set string treats it like a missing leaf, and logs.
  EXPECT_EQ(Text("unlock_x[*type.skin_id]", node), "Unlock k> type.skin_id");
  EXPECT_TRUE(log->Contains(engine::LogLevel::Error,
                            "Path type.skin_id invalid. No properties found under key type"));
  // "]" before "[": a plain head without parameters.
  EXPECT_EQ(Text("plain]x[", node), "k> plain]x[");
  // The brackets must come in order; here the "]" before "[" means that there is no parameter
  // text, not an empty one.
  EXPECT_EQ(StaticDatabaseUtils::GetParameterText("a]b[c"), std::nullopt);
  // A set string that refers back to itself is cut off instead of recursing for ever.
  log.Sink().Clear();
  std::string looped = Text("*loop", node);
  // As the head, the reference is resolved once and the text found is used as a key as it stands,
  // so no loop starts.
  EXPECT_EQ(looped, "k> unlock_x[*loop]");
  // As a parameter, the value is expanded as a set string again, and each round adds one more
  // "Unlock" until the depth limit ends it. Only the start is compared, so the exact limit can
  // change without breaking the test.
  std::string deep = Text("unlock_x[*loop]", node);
  EXPECT_TRUE(deep.starts_with("Unlock Unlock Unlock")) << deep;
  EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "cut off"));
}

TEST_F(SetStrings, RecordsLocalizeTheirOwnValues) {
  auto rewards = StaticDatabaseParser::ParseDatabase<RewardData>(
      "coins -> reward.type = currency\n"
      "coins -> quantity = 20\n"
      "coins -> name_set = reward_coins_name[*quantity]\n");
  auto coins = rewards->GetFirstData("coins");
  EXPECT_EQ(coins.GetLocalizedName().GetTranslation(), "20 coins");
  // The name is built from the tree at each call, so a changed quantity shows up without parsing
  // the record again.
  coins.SetQuantity(40);
  EXPECT_EQ(coins.GetLocalizedName().GetTranslation(), "40 coins");

  auto items = StaticDatabaseParser::ParseDatabase<ItemData>("i -> price = 3\n");
  // No name set is given, so the default "-" is itself looked up as a key and isn't found.
  EXPECT_EQ(items->GetFirstData("i").GetItemNameLocalized().GetTranslation(), "k> -");

  // The name comes from a plain key and the description from a set string, whose *goal reads the
  // quest's own value of 7.
  auto quests = StaticDatabaseParser::ParseDatabase<QuestData>(
      "q -> name_key = skin_a\nq -> goal = 7\nq -> description_set = quest_kill_desc[*goal]\n");
  auto q = quests->GetFirstData("q");
  EXPECT_EQ(q.GetLocalizedName().GetTranslation(), "Comet");
  EXPECT_EQ(q.GetLocalizedDescription().GetTranslation(), "Destroy 7 enemies");
}

}  // namespace
}  // namespace sumfire::data

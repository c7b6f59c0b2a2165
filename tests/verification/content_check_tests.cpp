/*
 * Runs the content check on the shipped files, which must give no errors and no warnings, and then
 * on a temporary copy with one fault at a time. Each fault is a text replacement in one file, and
 * the joined errors must contain the expected words. The texts to replace are quoted from the
 * shipped files, so editing those files can leave a case with nothing to replace, which the test
 * reports as a failure.
 */
#include <gtest/gtest.h>
#include <memory>

#include <sstream>

#include "../data/test_content.hpp"
#include "engine/core/log.hpp"
#include "engine/core/resources.hpp"
#include "framework/core/session_settings.hpp"
#include "verification/content_check.hpp"

namespace sumfire::verification {
namespace {

// No lines give an empty text, which is how the cases below recognise a check without errors.
std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\n";
  return out;
}

// The shipped content holds everything the code relies on.
TEST(ShippedContent, PassesTheContentCheckWithoutErrors) {
  sumfire::SessionSettings::UseContent(
      std::make_shared<sumfire::engine::Resources>(SUMFIRE_TEST_CONTENT_DIR));
  ContentReport report = CheckContent();
  EXPECT_TRUE(report.Errors.empty()) << Joined(report.Errors);
  EXPECT_TRUE(report.Warnings.empty()) << Joined(report.Warnings);
  EXPECT_FALSE(LanguagesFailed(localization::LocalizationValidator::ValidateLocalization()));
}

// A copy of the shipped content with one file replaced finds the fault.
class BrokenContent : public ::testing::Test {
 protected:
  // The copy is made anew for each test, so the shipped files are not touched. Without
  // overwrite_existing, a file already present in the temporary folder would make the copy fail.
  void SetUp() override {
    std::filesystem::copy(SUMFIRE_TEST_CONTENT_DIR, _content.Root(),
                          std::filesystem::copy_options::recursive |
                              std::filesystem::copy_options::overwrite_existing);
  }
  std::string Read(const std::string& file) {
    return *engine::ReadFileText(_content.Root() / file);
  }
  // Changes only the first match, so the text to find must be long enough to hit the intended
  // entry. The assertion leaves just this helper, not the test; the file then stays as it was and
  // the case goes on to fail on its expected words too.
  void Replace(const std::string& file, const std::string& from, const std::string& to) {
    std::string text = Read(file);
    auto at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
    _content.Write(file, text);
  }
  // Runs the complete check on each call, so it sees what was written just before.
  std::string Errors() {
    ContentReport report = CheckContent();
    return Joined(report.Errors);
  }
  test::TempContent _content;
};

TEST_F(BrokenContent, ReportsWhatTheCodeWouldTripOver) {
  struct Case {
    std::string file, from, to, expected;
  };
  // Each row gives the file, the text to find, its replacement and a part of the expected message.
  // For example, turning the german key no into yes leaves yes in the file twice, and the row
  // looks for the message about the double key.
  const Case cases[] = {
      {"Data/rewardsDatabase.txt", "skip_level -> reward.param = skip",
       "skip_level -> reward.param = win", "Reward skip_level must have the parameter skip"},
      {"Data/rewardsDatabase.txt", "skin_a_reward -> reward.param = skin_a",
       "skin_a_reward -> reward.param = skin_q", "grants the unknown item \"skin_q\""},
      {"Data/questsDatabase.txt", "skin_b_challenger_quest -> tags = activate_at_start, ",
       "skin_b_challenger_quest -> tags = ", "Quest skin_b_challenger_quest is never activated"},
      {"Data/questsDatabase.txt", "achievement_level_completion -> type = progress_level",
       "achievement_level_completion -> type = progres_level", "unknown type \"progres_level\""},
      {"Data/questsDatabase.txt", "quest_challenger_desc[*goal, *type.skin_id]",
       "quest_challenger_desc[*goal, *kind.skin_id]", "No properties found under key kind"},
      {"Data/questsDatabase.txt", "achievement_kill_enemies_desc[*goal]", "kill_desc[*goal]",
       "names a missing translation key: \"k> kill_desc\""},
      {"Data/itemsDatabase.txt", "multi_bullets -> feature_ids = multi_bullets_feature",
       "multi_bullets -> feature_ids = multi_bullet_feature",
       "names the unknown feature \"multi_bullet_feature\""},
      {"Data/itemFeaturesDatabase.txt", "params.modulo = 2", "params.modulo = 0", "has modulo 0"},
      {"Data/statSettingsDatabase.txt", "ranks.levels.3.xp = 700", "ranks.levels.3.xp = lots",
       "Level 3's xp (lots) not parseable to a float!"},
      {"Data/questsDatabase.txt", "skin_a_challenger_quest -> goal = 3",
       "skin_a_challenger_quest -> goal == 3", "Skipped line"},
      {"DataAssets/SkinAssets.json", "\"SkinID\": \"skin_default\"", "\"SkinID\": \"skin_a\"",
       "Already detected Asset with ID skin_a! Process canceled!"},
      {"DataAssets/PlatformAssets.json", "platform_gpgs_name", "platform_name",
       "\"platform_name\""},
      {"DataAssets/ItemAssets.json", "Sprites/Items/safety_net", "Sprites/Items/safety_nett",
       "ItemAssets entry safety_net ItemSprite names the missing picture "
       "\"Sprites/Items/safety_nett\""},
      {"DataAssets/SkinAssets.json", "Sprites/Skins/skin_c_body", "Sprites/Skins/skin_c_hull",
       "SkinAssets entry skin_c BodySprite names the missing picture"},
      {"DataAssets/RewardAssets.json", "Sprites/Rewards/coin", "Sprites/Rewards/coins",
       "RewardAssets CurrencyRewardIcon names the missing picture"},
      {"DataAssets/PlatformAssets.json", "Sprites/Platforms/gpgs", "Platforms/gpgs",
       "PlatformAssets entry GPGS PlatformIcon names the missing picture"},
      {"Languages/german.json", "\"Key\": \"yes\"", "\"Key\": \"ja\"",
       "Language german misses the key yes"},
      {"Languages/english.json", "\"CultureCode\": \"en\"", "\"CultureCode\": \"\"",
       "No culture found in langauge asset with id english"},
      {"Languages/german.json", "\"Key\": \"no\"", "\"Key\": \"yes\"",
       "Language german has the key yes twice"},
      {"Languages/german.json", "\"Nutzen ({0})\"", "\"Nutzen ({1})\"",
       "Language german: the translation of use_x does not format"},
      {"Formulas/Easy/divide_by_3_and_4.txt", "formula->{0} / {1}", "formula->{0} / {1} more",
       "Formulas/Easy/divide_by_3_and_4: line 1: The formula \"{0} / {1} more\" (line 1) is not a "
       "valid expression"},
      {"Formulas/Easy/divide_by_3_and_4.txt", "item->3,3", "item->3-1,3",
       "Formulas/Easy/divide_by_3_and_4: On line 2, Error Message: The range value"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    // Kept so that the file can be put back after the case.
    std::string original = Read(c.file);
    Replace(c.file, c.from, c.to);
    // Looks for the expected words anywhere in the errors, because one fault may cause further
    // messages.
    EXPECT_NE(Errors().find(c.expected), std::string::npos) << Errors();
    // Without this, the faults would pile up from case to case and a later case could find a
    // message caused by an earlier one.
    _content.Write(c.file, original);
  }
  // With the files put back, no error may remain. This also shows that the messages above came
  // from the replacements and not from the copy itself.
  EXPECT_EQ(Errors(), "");
}

TEST_F(BrokenContent, AMissingKeyFailsTheLanguagesAndTheRootIsRestored) {
  // Taken before the block below changes the content root, for the comparison at the end.
  const auto before = SessionSettings::SharedContent();
  // Renames the key, so german lacks no and has an unknown key nope in its place.
  Replace("Languages/german.json", "\"Key\": \"no\"", "\"Key\": \"nope\"");
  {
    // Points the checks at the damaged copy until the end of the block. Both the language
    // validation and the content check have to notice the missing key.
    ScopedContentRoot root(_content.Root());
    EXPECT_TRUE(LanguagesFailed(localization::LocalizationValidator::ValidateLocalization()));
    ContentReport report = CheckContent();
    EXPECT_NE(Joined(report.Errors).find("Language german misses the key no"), std::string::npos);
  }
  // The content folder of the run is restored afterwards.
  EXPECT_EQ(SessionSettings::SharedContent(), before);
}

}  // namespace
}  // namespace sumfire::verification

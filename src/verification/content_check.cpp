/*
 * Runs the whole content check and holds the key lists that go with it. CheckContent drops cached
 * content, loads the languages and static tables, hands those tables to the settings classes and
 * then lets the checks append to one report. The loading has to come first, because the checks
 * read both the tables and the current languages. ScopedContentRoot can switch the content folder
 * around such a run, and it shares the reset step with CheckContent so that data from one folder
 * is not mistaken for data from another.
 */
#include "verification/content_check.hpp"

#include <exception>
#include <utility>

#include "data/assets/game_assets.hpp"
#include "data/settings/data_settings.hpp"
#include "framework/core/session_settings.hpp"
#include "localization/localization_system.hpp"
#include "verification/internal/check_support.hpp"

namespace sumfire::verification {

using data::ItemFeaturesSettings;
using data::ItemsSettings;
using data::QuestsSettings;
using data::RewardSettings;
using data::UserStatSettings;
using engine::ScopedLogCapture;
using localization::Localization;
using localization::LocalizationSystem;
using localization::LocalizationValidator;

namespace {

// The list is a function-local static, created on the first call. A check can therefore be
// registered during static initialisation, whatever the order in which source files are
// initialised.
std::vector<std::pair<std::string, ContentCheck>>& ExtraChecks() {
  static std::vector<std::pair<std::string, ContentCheck>> checks;
  return checks;
}

// Content is cached in several independent places, and they have to be dropped together or a run
// would mix old and new data. An asset table class that gains its own Instance() needs a line here
// too. The formula cache is not part of this; CheckFormulas clears it.
void ResetLoadedContent() {
  SessionSettings::Clear(false);
  Localization::Reset();
  DataAssets::ItemAssets::ResetInstance();
  DataAssets::SkinAssets::ResetInstance();
  DataAssets::PlatformAssets::ResetInstance();
  DataAssets::TextColorAssets::ResetInstance();
  DataAssets::RewardAssets::ResetInstance();
}

}  // namespace

// Names are not compared, so registering the same check twice runs it twice.
void AddContentCheck(std::string name, ContentCheck check) {
  ExtraChecks().emplace_back(std::move(name), std::move(check));
}

// The tables loaded here serve both the checks, through t, and the settings classes. The report is
// returned by value and starts empty on each call.
ContentReport CheckContent() {
  ResetLoadedContent();
  ContentReport report;
  if (!SessionSettings::Content().LoadText(LocalizationSystem::LOCALIZATION_DATABASE_RESOURCE)) {
    report.Warning("localizationSettingsDatabase is missing; the defaults apply");
  }
  {
    // Loading the languages logs its own problems; the language checks report them.
    ScopedLogCapture quiet(true);
    // Called for its side effect: the languages are loaded while the capture is alive, so their
    // log lines do not appear in the middle of the table findings.
    Localization::Instance();
  }
  Tables t;
  // For a missing file LoadTable records an error and returns an empty database, not null, so the
  // checks can still loop over it and the run goes on to the other tables.
  t.quests = LoadTable<QuestData>(report, QuestsSettings::QUESTS_DATA_XML_RESOURCE_PATH);
  t.rewards = LoadTable<RewardData>(report, RewardSettings::REWARDS_DATA_XML_RESOURCE_PATH);
  t.items = LoadTable<ItemData>(report, ItemsSettings::ITEMS_DATA_XML_RESOURCE_PATH);
  t.features = LoadTable<ItemFeatureData>(
      report, ItemFeaturesSettings::ITEM_FEATURES_DATA_XML_RESOURCE_PATH);
  {
    CaptureInto capture(report, UserStatSettings::STAT_SETTINGS_DATA_DATABASE_RESOURCE_PATH);
    t.stats = LoadTable<StatSettingsData>(
        report, UserStatSettings::STAT_SETTINGS_DATA_DATABASE_RESOURCE_PATH);
  }
  // The code reads the same tables through the settings classes (creating them loads the
  // tables once more: their messages are already reported above).
  {
    ScopedLogCapture quietSettings(true);
    // Hand over the tables before the checks start, so that code reading through the settings sees
    // the records that are being checked.
    SessionSettings::Request<QuestsSettings>()->SetItemsDatabase(t.quests);
    SessionSettings::Request<RewardSettings>()->SetItemsDatabase(t.rewards);
    SessionSettings::Request<ItemsSettings>()->SetItemsDatabase(t.items);
    SessionSettings::Request<ItemFeaturesSettings>()->SetFeaturesDatabase(t.features);
    SessionSettings::Request<UserStatSettings>()->SetItemsDatabase(t.stats);
  }

  // Findings are appended as they are made, so the order of these calls is their order within the
  // errors and within the warnings.
  CheckLanguages(report);
  CheckRewards(report, t);
  CheckItemsAndFeatures(report, t);
  CheckQuests(report, t);
  CheckStats(report, t);
  CheckAssets(report, t);
  CheckFormulas(report);
  // Registered checks run in the order they were added. One that throws keeps the findings it
  // already made, gets an error under its registered name, and does not stop the next one.
  for (const auto& [name, check] : ExtraChecks()) {
    try {
      check(report);
    } catch (const std::exception& e) {
      report.Error(name + ": " + e.what());
    }
  }
  return report;
}

// Nothing is reset here. After a change of content, the reset in CheckContent or ScopedContentRoot
// has to come first.
LocalizationValidator::ValidationResponse ValidateLanguages() {
  return LocalizationValidator::ValidateLocalization(ContentRules::TranslationParameterCounts());
}

bool LanguagesFailed(const LocalizationValidator::ValidationResponse& response) {
  return response.HasErrors();
}

// Without a folder the resources stay as they are, but cached content is still dropped. _changed
// remembers which case applied, since _previous stays null when nothing was replaced.
ScopedContentRoot::ScopedContentRoot(const std::optional<std::filesystem::path>& dir)
    : _changed(dir.has_value()) {
  if (_changed) {
    // Keep the old resources before replacing them: the new set is derived from them with
    // WithRoot, and the destructor needs them to switch back.
    _previous = SessionSettings::SharedContent();
    SessionSettings::UseContent(std::make_shared<engine::Resources>(_previous->WithRoot(*dir)));
  }
  // Reset after the switch, so that content loaded from now on comes from the new folder.
  ResetLoadedContent();
}

// Each object restores what was current when it was created, so nested ones must end in reverse
// order. If A is created before B, B puts back A's folder and then A puts back the first one. The
// switch again comes before the reset.
ScopedContentRoot::~ScopedContentRoot() {
  if (_changed) SessionSettings::UseContent(_previous);
  ResetLoadedContent();
}

namespace ContentRules {

// The number is how many parameters the code fills in: progress_x_y takes two, use_x takes one. It
// has to change together with the call that shows the text, because ValidateLanguages hands these
// counts to the validator. The four keys also stand in CodeTranslationKeys.
const LocalizationValidator::ParameterCounts& TranslationParameterCounts() {
  static const LocalizationValidator::ParameterCounts counts = {
      {"progress_x_y", 2}, {"use_x", 1}, {"x_wins", 1}, {"please_signed_in_to_use_x", 1}};
  return counts;
}

// Keys are identifiers, not wording: correcting the spelling of "equiped" here alone would make it
// name a different key. The list is built on the first call, and the returned reference stays
// valid afterwards.
const std::vector<std::string>& CodeTranslationKeys() {
  static const std::vector<std::string> keys = {"wrong_answer_error",
                                                "challenger_title",
                                                "back_to_main_menu_question",
                                                "main_menu",
                                                "restart",
                                                "restart_session_question",
                                                "x_wins",
                                                "enemy",
                                                "player",
                                                "rematch",
                                                "are_you_sure_title",
                                                "yes",
                                                "no",
                                                "message",
                                                "close",
                                                "do_quest",
                                                "claim_btn",
                                                "continue",
                                                "progress_x_y",
                                                "equiped",
                                                "completed",
                                                "use_x",
                                                "back",
                                                "sign_in",
                                                "sign_out",
                                                "no_ad_title",
                                                "no_ad_description",
                                                "leaderboards",
                                                "please_signed_in",
                                                "please_signed_in_to_use_x",
                                                "game_share_message"};
  return keys;
}

// No key stands in both this list and CodeTranslationKeys. Similar names are separate keys, such
// as "equip" here and "equiped" there, or "progress" here and "progress_x_y" there.
const std::vector<std::string>& InterfaceTranslationKeys() {
  static const std::vector<std::string> keys = {"platform_gpgs_name",
                                                "intro_tutorial_text",
                                                "intro_tutorial_hint",
                                                "menu_play",
                                                "menu_versus",
                                                "menu_ships",
                                                "menu_achievements",
                                                "menu_settings",
                                                "menu_share",
                                                "level_x",
                                                "rank_x",
                                                "victory_title",
                                                "defeat_title",
                                                "defeat_description",
                                                "retry",
                                                "skip_level_button",
                                                "reward_title",
                                                "reward_collect",
                                                "reward_double",
                                                "reward_doubled",
                                                "power_up_title",
                                                "power_up_buy",
                                                "power_up_info",
                                                "power_up_none",
                                                "not_enough_coins",
                                                "settings_title",
                                                "settings_music",
                                                "settings_sounds",
                                                "settings_questions",
                                                "progress",
                                                "export_report",
                                                "report_empty",
                                                "report_per_operation",
                                                "report_multiplication_grid",
                                                "formula_pack_builtin",
                                                "toggle_on",
                                                "toggle_off",
                                                "art_sheet_title",
                                                "pause_title",
                                                "resume",
                                                "ships_title",
                                                "achievements_title",
                                                "locked",
                                                "equip",
                                                "versus_title",
                                                "versus_hint",
                                                "challenger_beginner",
                                                "challenger_easy",
                                                "challenger_medium",
                                                "challenger_hard",
                                                "coins",
                                                "quest_title"};
  return keys;
}

}  // namespace ContentRules

}  // namespace sumfire::verification

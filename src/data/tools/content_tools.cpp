/*
 * Writes a static database as JSON and checks a content folder for mistakes in its tables,
 * languages and asset tables. CheckContent() drops what is loaded, reads the five tables into a
 * Tables object, installs the same tables in the settings classes and passes them to the check
 * functions, which add their findings to one ContentReport. Log lines written during loading are
 * captured and become findings too. Settings, languages and asset tables are process-wide, so the
 * commands hold a ContentRoot that switches the resource root before the first load and restores
 * it at the end. The Run functions print the result and return 0 or 1 as an exit code.
 */
#include "data/tools/content_tools.hpp"

#include <algorithm>
#include <iostream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <unordered_set>

#include "data/assets/game_assets.hpp"
#include "data/database/text_utils.hpp"
#include "data/settings/data_settings.hpp"
#include "data/static_database_utils.hpp"
#include "engine/core/format.hpp"
#include "engine/core/log.hpp"
#include "engine/core/resources.hpp"
#include "framework/core/session_settings.hpp"
#include "localization/localization_system.hpp"

namespace sumfire::data {

using engine::Log;
using engine::LogLevel;
using engine::ScopedLogCapture;
using localization::Localization;
using localization::LocalizationSystem;
using localization::LocalizationValidator;

namespace {

// Keys of one node are unique, so entries are appended without the object's own (linear)
// look-up for an existing key, which made wide nodes quadratic.
void AppendEntry(nlohmann::ordered_json& object, const std::string& key,
                 nlohmann::ordered_json value) {
  auto& entries = object.get_ref<nlohmann::ordered_json::object_t&>();
  // The library's ordered_map is a std::vector of pairs underneath, and the cast reaches the plain
  // vector append. Nothing looks for duplicates here: a key passed twice would be written twice.
  static_cast<std::vector<std::pair<const std::string, nlohmann::ordered_json>>&>(entries)
      .emplace_back(key, std::move(value));
}

// Calls itself for the child nodes. Values and children go into separate objects, so a name used
// for both a value and a child node does not clash: a goal of 5 gives {"values": {"goal": "5"},
// "nodes": {}}.
nlohmann::ordered_json NodeJson(const Properties& node) {
  nlohmann::ordered_json json = nlohmann::ordered_json::object();
  nlohmann::ordered_json values = nlohmann::ordered_json::object();
  nlohmann::ordered_json nodes = nlohmann::ordered_json::object();
  // A property without a value is written as an empty string, so the dump does not tell the two
  // apart.
  for (const auto& key : node.GetAllPropertyKeys())
    AppendEntry(values, key, node.GetProp(key).Value.value_or(""));
  for (const auto& key : node.GetAllHoldingPropertyKeys())
    AppendEntry(nodes, key, NodeJson(*node.FindChild(key)));
  AppendEntry(json, "values", std::move(values));
  AppendEntry(json, "nodes", std::move(nodes));
  return json;
}

// The pretty form of the value as it reads nested `depth` levels deep in a larger document.
void WriteNested(std::ostream& out, const nlohmann::ordered_json& json, std::size_t depth) {
  // The replace handler puts a substitute character in place of invalid UTF-8; with the default
  // handler dump() would throw in the middle of the output.
  const std::string text =
      json.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  // Two spaces per level, the same step as the dump itself: depth 2 puts 4 spaces in front of the
  // following lines. The first line gets none, since the caller has already placed the cursor.
  const std::string newline = "\n" + std::string(depth * 2, ' ');
  std::size_t start = 0;
  // Splitting at raw newlines is enough because JSON escapes a newline inside a string, so the
  // ones found here come from the layout.
  for (std::size_t at = text.find('\n'); at != std::string::npos;
       start = at + 1, at = text.find('\n', start))
    out << std::string_view(text).substr(start, at - start) << newline;
  out << std::string_view(text).substr(start);
}

// A function-local static is built on the first call, so a check can be registered even while
// other static objects are still being initialized.
std::vector<std::pair<std::string, ContentCheck>>& ExtraChecks() {
  static std::vector<std::pair<std::string, ContentCheck>> checks;
  return checks;
}

// Log lines written while it lives are turned into findings.
class CaptureInto {
 public:
  // The report is kept by reference and written to in the destructor, so it must outlive this
  // object.
  CaptureInto(ContentReport& report, std::string context)
      : _report(report), _context(std::move(context)), _capture(true) {}
  // The destructor body runs before the members are destroyed, so Flush() can still read the
  // capture.
  ~CaptureInto() { Flush(); }
  void Flush() {
    for (const auto& entry : _capture.Sink().Entries()) {
      // Info lines are dropped; a line of any other level becomes an error in the report, warnings
      // included.
      if (entry.level == LogLevel::Info) continue;
      _report.Error(_context + ": " + engine::StripColorTags(entry.message));
    }
    // Emptied so that an explicit Flush() followed by the destructor does not report the same
    // lines twice.
    _capture.Sink().Clear();
  }

 private:
  ContentReport& _report;
  std::string _context;
  ScopedLogCapture _capture;
};

// Tests for the resource first, so a missing table gives one clear finding and an empty table that
// the checks can walk through. Otherwise the returned table is built while the capture lives, and
// parser messages become errors that start with the path.
template <typename T>
std::shared_ptr<StaticDatabase<T>> LoadTable(ContentReport& report, const std::string& path) {
  if (!engine::Resources::Current().LoadText(path)) {
    report.Error(path + ": the table is missing");
    return std::make_shared<StaticDatabase<T>>();
  }
  CaptureInto capture(report, path);
  return LoadStaticDatabase<T>(path);
}

bool Contains(const std::vector<std::string>& list, const std::string& value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

std::string Lower(std::string text) {
  // tolower() is defined only for unsigned char values and EOF, so a negative char from a UTF-8
  // text must be converted first.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Used both for the rewards themselves and for the quests that watch a reward type. A type that is
// not listed is an error, so a new one has to be added here as well.
const std::set<std::string> kRewardTypes = {"currency", "level_progress", "item"};
const std::set<std::string> kItemTypes = {"power_up", "skin"};
const std::set<std::string> kQuestTypes = {"kill_enemies", "progress_level", "reach_level_state",
                                           "item_usage",   "process_reward", "challenger",
                                           "default"};
// Written in lower case because the quest's value goes through Lower() before it is compared.
const std::set<std::string> kLevelStates = {"notreached", "playing", "beaten", "skipped"};
// A flag outside this set is a warning on a reward but an error on a quest that waits for it.
const std::set<std::string> kRewardFlags = {"doubleable"};
const std::set<std::string> kFeatureTypes = {ItemFeatureData::TYPE_EXTRA_BULLETS_GAIN,
                                             ItemFeatureData::TYPE_FAKE_ANSWERS_MODIFIER,
                                             ItemFeatureData::TYPE_ANSWER_ERROR_TIME_OVERRIDE};

// Quests the code names; the share quest is advanced by the main menu ("default" type).
const char* const kShareQuest = "achievement_share_game";
const char* const kMultiChallengerQuest = "achievement_reward_multi_challengers_skin_g";
// CheckQuests reports each of these that the quest table lacks, whether or not another record
// refers to it.
const std::vector<std::string> kQuestIDs = {"skin_a_challenger_quest",
                                            "skin_b_challenger_quest",
                                            "skin_c_challenger_quest",
                                            "skin_d_challenger_quest",
                                            kMultiChallengerQuest,
                                            "achievement_level_completion",
                                            "achievement_kill_enemies_campaign",
                                            kShareQuest};
const std::vector<std::string> kPowerUpIDs = {"multi_bullets", "always_correct", "safety_net"};
// Must exist as skin items, and is also the starting list of the skins that need a SkinAssets
// entry.
const std::vector<std::string> kSkinIDs = {"skin_default", "skin_a", "skin_b", "skin_c"};

// The five tables under check. CheckContent() shares these same objects with the settings classes,
// so a check that reads through SessionSettings sees the same records.
struct Tables {
  std::shared_ptr<StaticDatabase<QuestData>> quests;
  std::shared_ptr<StaticDatabase<RewardData>> rewards;
  std::shared_ptr<StaticDatabase<ItemData>> items;
  std::shared_ptr<StaticDatabase<ItemFeatureData>> features;
  std::shared_ptr<StaticDatabase<StatSettingsData>> stats;
};

// A set string must come out without visible fallbacks and without logged problems.
void CheckSetString(ContentReport& report, const std::string& where, const std::string& setString,
                    const std::shared_ptr<Properties>& node) {
  // An empty string is just a warning and is not localized; there would be no key to look up.
  if (setString.empty()) {
    report.Warning(where + " is empty");
    return;
  }
  ScopedLogCapture capture(true);
  // The translation is fetched while the capture lives, so lines logged while the string is
  // resolved and while it is translated both count as findings.
  std::string text =
      StaticDatabaseUtils::LocalizeDatabaseFormatSet(setString, node).GetTranslation();
  for (const auto& entry : capture.Sink().Entries()) {
    if (entry.level != LogLevel::Info)
      report.Error(where + " (" + setString + "): " + entry.message);
  }
  // The marker is searched in the whole text, since a bracketed parameter may be the part that
  // failed. The message quotes from the marker to the end, which shows the key.
  std::size_t at = text.find("k> ");
  if (at != std::string::npos) {
    report.Error(where + " (" + setString + ") names a missing translation key: \"" +
                 text.substr(at) + "\"");
  }
  if (text.find("l- ") != std::string::npos) {
    report.Error(where + " (" + setString + ") has no language to show in");
  }
}

void CheckKey(ContentReport& report, const std::string& where, const std::string& key) {
  auto& loc = Localization::Instance();
  // Looks in the default language alone. Keys that another language lacks come from the validator
  // in CheckLanguages().
  auto language = loc.GetLanguage(loc.DefaultLanguageID());
  if (!language) return;  // reported by the language checks
  if (key.empty()) {
    report.Error(where + " has no translation key");
  } else if (!language->HasTranslation(key)) {
    report.Error(where + " names the missing translation key \"" + key + "\"");
  }
}

void CheckRewards(ContentReport& report, const Tables& t) {
  struct Required {
    const char* id;
    const char* type;
    const char* param;  // exact parameter, or nullptr
    bool doubleable;    // should be doubleable
  };
  // Rewards that must exist, with their type. A null param leaves the parameter open: skip_level
  // must carry "skip", while level_complete_progress has its own test after the loop. A missing
  // doubleable flag is a warning, the other mismatches are errors.
  const Required required[] = {
      {"level_complete_progress", "level_progress", nullptr, false},
      {"skip_level", "level_progress", "skip", false},
      {"currency_level_complete", "currency", nullptr, true},
      {"currency_level_complete_milestone_reached", "currency", nullptr, true},
      {"first_level_completed_reward", "currency", nullptr, false},
      {"skin_a_reward", "item", "skin_a", false},
      {"skin_b_reward", "item", "skin_b", false},
      {"skin_c_reward", "item", "skin_c", false},
  };
  for (const auto& r : required) {
    RewardData reward;
    if (!t.rewards->GetFirstData(r.id, reward)) {
      report.Error(std::string("Reward ") + r.id + " is missing");
      // The record was not filled, so comparing its type and parameter would only add misleading
      // findings.
      continue;
    }
    if (reward.Reward.RewardType != r.type) {
      report.Error(std::string("Reward ") + r.id + " must be of type " + r.type);
    }
    if (r.param && reward.Reward.RewardParameter != r.param) {
      report.Error(std::string("Reward ") + r.id + " must have the parameter " + r.param);
    }
    if (r.doubleable && !reward.HasFeatureFlag("doubleable")) {
      report.Warning(std::string("Reward ") + r.id + " should be doubleable");
    }
  }
  // The reward for a normal win has to move exactly one level and must not be the skipping kind.
  // If it is absent, the loop above has already said so.
  RewardData winProgress;
  if (t.rewards->GetFirstData("level_complete_progress", winProgress)) {
    if (winProgress.Reward.RewardParameter == "skip") {
      report.Error("Reward level_complete_progress must not skip");
    }
    if (winProgress.Quantity() != 1)
      report.Error("Reward level_complete_progress must have quantity 1");
  }
  for (const auto& reward : t.rewards->GetAllData()) {
    const std::string where = "Reward " + reward.DataID();
    const std::string& type = reward.Reward.RewardType;
    if (!kRewardTypes.count(type)) {
      report.Error(where + ": Reward of type " + type + " has no process procedure!");
    }
    if (type == "item") {
      ItemData item;
      // For an item reward the parameter is the id of the granted item, so it has to be found in
      // the item table.
      if (!t.items->GetFirstData(reward.Reward.RewardParameter, item)) {
        report.Error(where + " grants the unknown item \"" + reward.Reward.RewardParameter + "\"");
      }
    }
    // The raw property is read next to Quantity() so that a text which is no number can be told
    // from a quantity left out; leaving it out is allowed.
    Property quantity = reward.GetProperties()->GetProp(RewardData::KEY_QUANTITY);
    uint64_t parsed = 0;
    if (quantity.Value && !quantity.TryGetULong(parsed)) {
      report.Error(where + " has a quantity that is not a whole number: " + *quantity.Value);
    }
    if (type == "currency" && reward.Quantity() == 0) report.Error(where + " grants no currency");
    for (const auto& flag : reward.FeatureFlags()) {
      if (!kRewardFlags.count(flag))
        report.Warning(where + " has the unknown flag \"" + flag + "\"");
    }
    // Both strings are resolved against the reward's own node, so a reference such as "*quantity"
    // reads this record's value.
    CheckSetString(report, where + " name_set", reward.RewardNameSetString, reward.GetProperties());
    CheckSetString(report, where + " description_set", reward.DescriptionSetString,
                   reward.GetProperties());
  }
}

void CheckItemsAndFeatures(ContentReport& report, const Tables& t) {
  for (const auto& id : kPowerUpIDs) {
    ItemData item;
    // The type is compared only when the item was found, so one id gives at most one finding here.
    if (!t.items->GetFirstData(id, item)) {
      report.Error("Item " + id + " is missing");
    } else if (item.ItemType != ItemData::TYPE_POWER_UP) {
      report.Error("Item " + id + " must be of type power_up");
    }
  }
  for (const auto& id : kSkinIDs) {
    ItemData item;
    if (!t.items->GetFirstData(id, item)) {
      report.Error("Item " + id + " is missing");
    } else if (item.ItemType != ItemData::TYPE_SKIN) {
      report.Error("Item " + id + " must be of type skin");
    }
  }
  for (const auto& item : t.items->GetAllData()) {
    const std::string where = "Item " + item.DataID();
    if (!kItemTypes.count(item.ItemType))
      report.Error(where + " has the unknown type \"" + item.ItemType + "\"");
    if (!item.GetProperties()->GetProp(ItemData::KEY_NAME_SET).HasValue()) {
      report.Error(where + " has no name_set (it would show as \"k> -\")");
    }
    CheckSetString(report, where + " name_set", item.ItemNameSetString, item.GetProperties());
    // Description, price, use and features are looked at for power-ups only; a skin needs just its
    // name.
    if (item.ItemType == ItemData::TYPE_POWER_UP) {
      CheckSetString(report, where + " description_set", item.DescriptionSetString,
                     item.GetProperties());
      if (!item.Consumeable) report.Warning(where + " is a power-up that is never used up");
      if (item.Price == 0) report.Warning(where + " costs nothing");
      if (item.FeatureIDs.empty()) report.Warning(where + " is a power-up without features");
    }
    // Runs for items of either type: a skin may list features too, and an unknown id is an error
    // there as well.
    for (const auto& featureID : item.FeatureIDs) {
      if (!t.features->HasData(featureID)) {
        report.Error(where + " names the unknown feature \"" + featureID + "\"");
      }
    }
  }
  for (const auto& feature : t.features->GetAllData()) {
    const std::string where = "Feature " + feature.DataID();
    // Dereferenced without a test, so this relies on a record read from the table having its
    // Parameters node.
    const auto& p = *feature.Parameters;
    if (!kFeatureTypes.count(feature.FeatureType)) {
      report.Error(where + " has the unknown type \"" + feature.FeatureType + "\"");
    } else if (feature.FeatureType == ItemFeatureData::TYPE_EXTRA_BULLETS_GAIN) {
      // A missing modulo counts as 1 and passes. An explicit 0 is an error because a remainder by
      // zero is undefined.
      if (p.GetProp(ItemFeatureData::PARAM_MODULO).GetUInt(1) == 0) {
        report.Error(where + " has modulo 0, which cannot be evaluated");
      }
      if (p.GetProp(ItemFeatureData::PARAM_AMOUNT).GetUInt(1) == 0) {
        report.Warning(where + " gains no bullets");
      }
    } else if (feature.FeatureType == ItemFeatureData::TYPE_FAKE_ANSWERS_MODIFIER) {
      // A missing amount counts as 2, which lies in the range. 0 and 3 pass; -1 and 4 give the
      // warning.
      int amount = p.GetProp(ItemFeatureData::PARAM_FAKE_ANSWERS_AMOUNT).GetInt(2);
      if (amount < 0 || amount > 3)
        report.Warning(where + " fake_answers_amount is clamped to 0..3");
    } else if (feature.FeatureType == ItemFeatureData::TYPE_ANSWER_ERROR_TIME_OVERRIDE) {
      float seconds = 0;
      // A missing value and one that cannot be read as a number end in the same error. 0 seconds
      // is accepted, a negative time is not.
      if (!p.GetProp(ItemFeatureData::PARAM_TIME_OVERRIDE).TryGetFloat(seconds)) {
        report.Error(where + " has no time_override, so it does nothing");
      } else if (seconds < 0) {
        report.Error(where + " has a negative time_override");
      }
    }
  }
}

void CheckQuests(ContentReport& report, const Tables& t) {
  for (const auto& id : kQuestIDs) {
    if (!t.quests->HasData(id)) report.Error("Quest " + id + " is missing");
  }
  // Collects the skins of the challenger quests that count as usable; the loop has to finish
  // before it can be said that there are none.
  std::vector<std::string> challengerSkins;
  for (const auto& quest : t.quests->GetAllData()) {
    const std::string where = "Quest " + quest.DataID();
    if (!quest.HasTag("activate_at_start")) {
      report.Error(where +
                   " is never activated (no \"activate_at_start\" tag), so it can never move");
    }
    if (!kQuestTypes.count(quest.QuestType)) {
      report.Error(where + " has the unknown type \"" + quest.QuestType +
                   "\", so it can never move");
    }
    if (quest.QuestType == "default" && quest.DataID() != kShareQuest) {
      report.Error(where + " has the type \"default\", which only the share quest advances");
    }
    if (quest.QuestType == "reach_level_state") {
      auto state = quest.GetQuestTypeParameter("level_state");
      // The comparison ignores case, so "NotReached" matches the stored "notreached". A quest
      // without the parameter is reported as well.
      if (!state || !kLevelStates.count(Lower(*state))) {
        report.Error(where + " needs type.level_state NotReached, Playing, Beaten or Skipped");
      }
    }
    if (quest.QuestType == "item_usage") {
      auto itemID = quest.GetQuestTypeParameter("item_id");
      auto itemType = quest.GetQuestTypeParameter("item_type");
      // Both parameters are optional: one that is left out is not reported, one that is given must
      // name something known.
      if (itemID && !t.items->HasData(*itemID))
        report.Error(where + " watches the unknown item " + *itemID);
      if (itemType && !kItemTypes.count(*itemType)) {
        report.Error(where + " watches the unknown item type " + *itemType);
      }
    }
    if (quest.QuestType == "process_reward") {
      auto rewardType = quest.GetQuestTypeParameter("reward_type");
      if (rewardType && !kRewardTypes.count(*rewardType)) {
        report.Error(where + " watches the unknown reward type " + *rewardType);
      }
      auto flags = quest.GetQuestTypeParameter("used_flags");
      if (flags) {
        // Wrapped in a temporary Property so that the flags are split by the same list rules as
        // other record values.
        for (const auto& flag : Property("f", *flags).GetList({})) {
          if (!kRewardFlags.count(flag))
            report.Error(where + " waits for the unknown flag " + flag);
        }
      }
    }
    // The skin this quest unlocks, from a tag of the form skin_quest~id. It is read before the
    // challenger test because quests of other types may unlock a skin too.
    auto skinQuest = quest.GetKVTagValue("skin_quest");
    if (quest.QuestType == "challenger") {
      auto skin = quest.GetQuestTypeParameter("skin_id");
      if (skin) {
        ItemData item;
        // The type is read only after the item was found. An id that exists but belongs to a
        // power-up is reported with the same message.
        if (!t.items->GetFirstData(*skin, item) || item.ItemType != ItemData::TYPE_SKIN) {
          report.Error(where + " duels with " + *skin + ", which is no skin item");
        }
        if (skinQuest && *skinQuest != *skin) {
          report.Error(where + ": type.skin_id " + *skin + " differs from its skin_quest~" +
                       *skinQuest);
        }
        // The quest counts when the duelled skin equals the unlocked one and the quest starts
        // active. With type.skin_id skin_a, the tag skin_quest~skin_a counts, while
        // skin_quest~skin_b gives the error above and does not count.
        if (skinQuest && *skinQuest == *skin && quest.HasTag("activate_at_start")) {
          challengerSkins.push_back(*skin);
        }
      }
    }
    if (skinQuest) {
      ItemData item;
      if (!t.items->GetFirstData(*skinQuest, item) || item.ItemType != ItemData::TYPE_SKIN) {
        report.Error(where + " unlocks " + *skinQuest + ", which is no skin item");
      }
      // An index limit other than 0 stands for an achievement with several steps; a skin quest is
      // expected to have one.
      if (quest.IsAchievement() && quest.QuestAchievementData.IndexLimit() != 0) {
        report.Warning(
            where + " unlocks a skin but has several steps: the skin locks again after each claim");
      }
      RewardData reward;
      // Compared only when the reward exists. An unknown reward id gets its own error further
      // down.
      if (t.rewards->GetFirstData(quest.RewardID, reward) &&
          (reward.Reward.RewardType != "item" || reward.Reward.RewardParameter != *skinQuest)) {
        report.Warning(where + " unlocks " + *skinQuest +
                       " but its reward does not grant that item");
      }
    }
    for (const auto& tag : quest.QuestTags) {
      if (tag.starts_with("show_recorded_after~")) {
        // The text after the tilde must parse as a whole number: "show_recorded_after~50" passes,
        // "show_recorded_after~half" is reported.
        if (!ParseInt32(tag.substr(std::string("show_recorded_after~").size()))) {
          report.Error(where + " has the tag " + tag + " whose percent is not a whole number");
        }
      }
    }
    if (quest.GoalProgress() < 1) report.Error(where + " has a goal below 1");
    // A quest without a reward may be intended and is a warning; an id that leads nowhere is an
    // error.
    if (quest.RewardID.empty()) {
      report.Warning(where + " grants no reward");
    } else if (!t.rewards->HasData(quest.RewardID)) {
      report.Error(where + " grants the unknown reward " + quest.RewardID);
    }
    CheckKey(report, where + " name_key", quest.NameKey);
    CheckSetString(report, where + " description_set", quest.DescriptionSetString,
                   quest.GetProperties());
  }
  // One suitable quest is enough. This is tested after the loop so that the finding appears once
  // for the table and not for each quest.
  if (challengerSkins.empty()) {
    report.Error(
        "No active challenger quest with type.skin_id and a matching skin_quest~ tag: level 4 "
        "needs one");
  }
  QuestData share;
  // No else branch is needed: a missing share quest was already reported from kQuestIDs.
  if (t.quests->GetFirstData(kShareQuest, share)) {
    RewardData reward;
    // Also true when the reward id leads nowhere, so an unknown reward brings this warning on top
    // of the error from the loop.
    if (!t.rewards->GetFirstData(share.RewardID, reward) ||
        reward.Reward.RewardType != "currency") {
      report.Warning(std::string("Quest ") + kShareQuest + " should grant a currency reward");
    }
  }
  QuestData multi;
  if (t.quests->GetFirstData(kMultiChallengerQuest, multi)) {
    // Merely having a type.skin_id triggers the warning, whatever its value, because the parameter
    // would tie the quest to one skin.
    if (multi.QuestType != "challenger" || multi.GetQuestTypeParameter("skin_id")) {
      report.Warning(
          std::string("Quest ") + kMultiChallengerQuest +
          " should be a challenger quest without type.skin_id (it counts all duels won)");
    }
  }
}

void CheckStats(ContentReport& report, const Tables& t) {
  StatSettingsData stats;
  {
    // Problems logged while the record is read, such as ranks replaced by the default one, become
    // errors. The block ends the capture before the rank checks, and on the early return its
    // destructor still adds what was logged.
    CaptureInto capture(report, StatSettingsData::CAMPAIGN_SETTINGS_ID);
    if (!t.stats->GetFirstData(StatSettingsData::CAMPAIGN_SETTINGS_ID, stats)) {
      report.Error("Data/statSettingsDatabase has no record campaignSettings");
      return;
    }
  }
  const auto& ranks = stats.Ranks;
  // Lower than any sensible experience value, so the first rank is not compared with a real
  // predecessor.
  float previous = -1e30f;
  for (const auto& level : ranks.Levels) {
    const std::string where = "Rank " + std::to_string(level.Level);
    if (level.EnemyCount() < 1) report.Error(where + " has enemy_count below 1");
    if (level.EnemySpawnDelay() <= 0) report.Error(where + " has a spawn delay of 0 or less");
    if (level.EnemySpeed() <= 0) report.Error(where + " has an enemy speed of 0 or less");
    // Equal starts pass. Each rank is compared with its direct neighbour, not with the highest so
    // far: for 0, 100, 50, 80 only the rank at 50 is reported.
    if (level.LevelXP < previous) report.Warning(where + " begins below the rank before it");
    previous = level.LevelXP;
  }
  // front() needs at least one rank; RanksSettings provides for that by adding a default rank when
  // none can be read.
  const auto& first = ranks.Levels.front();
  // The limits equal the default delay and speed of LevelSettings, so a default rank passes. A
  // delay of 2.0 or a speed of 3.0 gives the warning.
  if (first.EnemySpawnDelay() < 2.5f || first.EnemySpeed() > 2.5f) {
    report.Warning("The first rank also drives the tutorial levels: keep it gentle");
  }
}

void CheckLanguages(ContentReport& report) {
  auto response = LocalizationValidator::ValidateLocalization();
  for (const auto& settings : response.SettingsValidations) {
    const std::string where = "Localization settings " + settings.SettingsID;
    // The excluded text is the validator's general summary, whose details are reported one by one
    // below. It is matched letter by letter here and in LanguagesFailed(), so a change of wording
    // must reach both places.
    if (!settings.ErrorMessage.empty() && settings.ErrorMessage != "Languages have complications") {
      report.Error(where + ": " + settings.ErrorMessage);
    }
    for (const auto& skipped : settings.SkippedLanguages) report.Error(where + ": " + skipped);
    if (settings.DefaultLanguageMissing)
      report.Error(where + ": the default language is not loaded");
    for (const auto& language : settings.LanguageValidations) {
      const std::string lw = "Language " + language.LanguageID;
      for (const auto& key : language.MissingKeys) report.Error(lw + " misses the key " + key);
      for (const auto& key : language.KeysTooMany)
        report.Error(lw + " has the key " + key + " that the default language lacks");
      for (const auto& key : language.DuplicateKeys)
        report.Error(lw + " has the key " + key + " twice");
      for (const auto& key : language.KeysNotLocalized)
        report.Error(lw + " leaves the key " + key + " untranslated");
    }
  }
  auto& loc = Localization::Instance();
  auto language = loc.GetLanguage(loc.DefaultLanguageID());
  if (!language) {
    report.Error("The default language " + loc.DefaultLanguageID() + " is not loaded");
    // Without the default language there is nothing to look the keys up in, and CheckKey() would
    // return silently for each of them.
    return;
  }
  for (const auto& key : ContentRules::CodeTranslationKeys()) CheckKey(report, "The code", key);
  for (const auto& key : ContentRules::InterfaceTranslationKeys())
    CheckKey(report, "The screens", key);
  std::string wrong;
  // Catches a key that is present but empty. A missing one is reported by CheckKey(), since the
  // key is in CodeTranslationKeys().
  if (language->TryGetTranslation("wrong_answer_error", wrong) && wrong.empty()) {
    report.Error(
        "wrong_answer_error must not be empty (an empty text disables the wrong-answer lock)");
  }
  // Keys shown with parameters must format in every language.
  const std::pair<const char*, std::size_t> formatted[] = {
      {"progress_x_y", 2}, {"use_x", 1}, {"x_wins", 1}, {"please_signed_in_to_use_x", 1}};
  for (const auto& lang : loc.GetAllLanguages()) {
    for (const auto& entry : lang->GetLanguageData().Localizations) {
      // Keys such as "12" or "1.5" are caught here, in each loaded language and not just in the
      // default one.
      if (ParseInt64(entry.Key) || ParseDouble(entry.Key)) {
        report.Error("Language " + lang->LanguageID() + " has the key " + entry.Key +
                     ", which reads as a number and is never looked up");
      }
    }
    for (const auto& [key, count] : formatted) {
      std::string translation;
      // A missing translation cannot be formatted; the validator's list of missing keys covers it.
      if (!lang->TryGetTranslation(key, translation)) continue;
      try {
        // The formatted text is thrown away, as only the exception matters. progress_x_y is tried
        // with the two arguments "1" and "1", use_x with one.
        engine::FormatArgs(translation, std::vector<std::string>(count, "1"));
      } catch (const engine::FormatError&) {
        report.Error("Language " + lang->LanguageID() + ": the translation of " + key +
                     " does not format with " + std::to_string(count) + " parameter(s)");
      }
    }
  }
}

void CheckAssets(ContentReport& report, const Tables& t) {
  using namespace DataAssets;
  // Runs the checks of one asset table. An exception, for example from a table that cannot be
  // loaded, becomes a finding and the other tables are still checked. The capture sits inside the
  // try block, so its log lines are added before the exception's message.
  auto guard = [&](const char* table, const std::function<void()>& body) {
    try {
      CaptureInto capture(report, table);
      body();
    } catch (const std::exception& e) {
      report.Error(std::string(table) + ": " + e.what());
    }
  };
  // Every file of the folder must be a readable table of a known class, one per class.
  {
    const std::set<std::string> classes = {SkinAssets::CLASS_NAME, ItemAssets::CLASS_NAME,
                                           PlatformAssets::CLASS_NAME, TextColorAssets::CLASS_NAME,
                                           RewardAssets::CLASS_NAME};
    // Classes met so far; insert() reports through its second member whether the name was new.
    std::set<std::string> seen;
    for (const auto& entry :
         engine::Resources::Current().List("DataAssets", engine::ResourceKind::Text)) {
      auto text = engine::ReadFileText(entry.file);
      // With exceptions turned off, bad JSON comes back as a discarded value. An unreadable file
      // is parsed as an empty text, which is discarded too, so both end in the same error.
      nlohmann::json json = nlohmann::json::parse(text ? *text : std::string(), nullptr, false);
      if (json.is_discarded() || !json.is_object()) {
        report.Error(entry.path + " is not a JSON table");
        continue;
      }
      auto cls = json.find("Class");
      // A missing or non-text "Class" becomes an empty name, which is not in the set and is
      // therefore reported as unknown.
      std::string name = cls != json.end() && cls->is_string() ? cls->get<std::string>() : "";
      if (!classes.count(name)) {
        report.Error(entry.path + " names no known table class (\"Class\": \"" + name + "\")");
      } else if (!seen.insert(name).second) {
        report.Error(entry.path + " is a second " + name + " table; only the first one is used");
      }
    }
  }
  // A picture a table names must exist, or the game draws the missing-picture checker.
  auto checkPicture = [&](const std::string& where, const SpriteReference& picture) {
    // An empty reference is skipped, since not every picture is required. Where one is, the
    // table's own check reports its absence.
    if (picture.IsEmpty()) return;
    if (!engine::Resources::Current().Find(picture.Path, engine::ResourceKind::Picture))
      report.Error(where + " names the missing picture \"" + picture.Path + "\"");
  };
  guard("SkinAssets", [&] {
    auto skins = SkinAssets::Instance();
    for (const auto& entry : skins->AssetsData()) {
      const std::string where = "SkinAssets entry " + entry.SkinID;
      checkPicture(where + " GunSprite", entry.GunSprite);
      checkPicture(where + " BodySprite", entry.BodySprite);
      checkPicture(where + " PreviewSprite", entry.PreviewSprite);
    }
    // Begins with the skins that must exist, then adds other skin items and the targets of
    // skin_quest tags, without duplicates. A skin named just by a quest therefore needs pictures
    // too.
    std::vector<std::string> needed = kSkinIDs;
    for (const auto& item : t.items->GetAllData()) {
      if (item.ItemType == ItemData::TYPE_SKIN && !Contains(needed, item.DataID()))
        needed.push_back(item.DataID());
    }
    for (const auto& quest : t.quests->GetAllData()) {
      auto skin = quest.GetKVTagValue("skin_quest");
      if (skin && !Contains(needed, *skin)) needed.push_back(*skin);
    }
    for (const auto& id : needed) {
      SkinAssets::Data data;
      // The pictures are examined only when the entry was found. One or several absent pictures
      // give a single finding per skin.
      if (!skins->TryGetAsset(id, data)) {
        report.Error("SkinAssets has no entry for the skin " + id);
      } else if (data.PreviewSprite.IsEmpty() || data.GunSprite.IsEmpty() ||
                 data.BodySprite.IsEmpty()) {
        report.Error("SkinAssets entry " + id + " lacks a picture");
      }
    }
  });
  guard("ItemAssets", [&] {
    auto items = ItemAssets::Instance();
    for (const auto& entry : items->AssetsData())
      checkPicture("ItemAssets entry " + entry.ItemID + " ItemSprite", entry.ItemSprite);
    for (const auto& item : t.items->GetAllData()) {
      ItemAssets::Data data;
      // A missing entry and an entry with an empty sprite mean the same to the player, so they
      // share one message.
      if (!items->TryGetAsset(item.DataID(), data) || data.ItemSprite.IsEmpty()) {
        report.Error("Item " + item.DataID() + " has no picture");
      }
    }
  });
  guard("PlatformAssets", [&] {
    auto platforms = PlatformAssets::Instance();
    PlatformAssets::DataAsset gpgs;
    // This one platform is required. Its name key and icon are checked only if the entry exists;
    // the picture check below covers whatever other entries there are.
    if (!platforms->TryGetAsset("GPGS", gpgs)) {
      report.Error("PlatformAssets has no entry GPGS");
    } else {
      CheckKey(report, "Platform GPGS PlatformNameKey", gpgs.PlatformNameKey);
      if (gpgs.PlatformIcon.IsEmpty()) report.Warning("Platform GPGS has no icon");
    }
    for (const auto& entry : platforms->AssetsData())
      checkPicture("PlatformAssets entry " + entry.PlatformID + " PlatformIcon",
                   entry.PlatformIcon);
  });
  guard("TextColorAssets", [&] {
    auto colours = TextColorAssets::Instance();
    const std::string markup = "<>=#/0123456789ABCDEFcolor";
    for (const auto& entry : colours->AssetsData()) {
      if (entry.StringToMatch.empty()) report.Error("TextColorAssets has an entry without text");
      // find_first_of() looks for any single one of these characters, not for a whole tag: "5" and
      // "cat" give the warning, "+" does not. An empty entry matches nothing and gets just the
      // error above.
      if (entry.StringToMatch.find_first_of(markup) != std::string::npos) {
        report.Warning("TextColorAssets entry \"" + entry.StringToMatch +
                       "\" looks like colour markup");
      }
    }
  });
  guard("RewardAssets", [&] {
    auto rewards = RewardAssets::Instance();
    if (rewards->CurrencyRewardIcon().IsEmpty()) report.Error("RewardAssets has no currency icon");
    if (rewards->LevelProgressRewardIcon().IsEmpty())
      report.Error("RewardAssets has no level progress icon");
    // An icon that is not set was reported just above and is passed over here; this looks for one
    // that is set but whose file is absent.
    checkPicture("RewardAssets CurrencyRewardIcon", rewards->CurrencyRewardIcon());
    checkPicture("RewardAssets LevelProgressRewardIcon", rewards->LevelProgressRewardIcon());
    for (const auto& reward : t.rewards->GetAllData()) {
      // Asset entries are found by the reward's record id, not by its type, so two currency
      // rewards need an entry each.
      if (!rewards->HasAsset(reward.DataID()))
        report.Error("Reward " + reward.DataID() + " has no picture");
    }
  });
}

// Drops the cached settings, languages and asset tables so that the next request loads them from
// the current resource root. An asset table added to the checks must be reset here as well, or
// data from the former root would stay in use.
void ResetLoadedContent() {
  SessionSettings::Clear(false);
  Localization::Reset();
  DataAssets::ItemAssets::ResetInstance();
  DataAssets::SkinAssets::ResetInstance();
  DataAssets::PlatformAssets::ResetInstance();
  DataAssets::TextColorAssets::ResetInstance();
  DataAssets::RewardAssets::ResetInstance();
}

// Points the resources at a content folder for the life of the object.
class ContentRoot {
 public:
  explicit ContentRoot(const std::optional<std::filesystem::path>& dir)
      : _changed(dir.has_value()) {
    if (_changed) {
      // Saved before the switch; without a folder the root is left alone and this member stays
      // empty.
      _previous = engine::Resources::Current().Root();
      engine::Resources::SetCurrentRoot(*dir);
    }
    // Runs after the switch and also when no folder was given, so a check starts from freshly
    // loaded content in both cases.
    ResetLoadedContent();
  }
  ~ContentRoot() {
    // The root goes back first and the caches are dropped after it. In the opposite order,
    // anything loaded in between would still come from the checked folder.
    if (_changed) engine::Resources::SetCurrentRoot(_previous);
    ResetLoadedContent();
  }

 private:
  bool _changed;
  std::filesystem::path _previous;
};

}  // namespace

// Writes the outer object by hand and lets WriteNested() indent the parts to match. The text is
// parsed in full before the first character goes out, so a parse that throws leaves the stream
// untouched.
void WriteDatabaseJson(std::string_view databaseText, std::ostream& out) {
  auto parsed = StaticDatabaseParser::Parse(databaseText);
  // Written record by record: a large table never exists twice as one JSON document.
  out << "{\n  \"version\": " << parsed.databaseProperties->GetProp("version").GetULong(0)
      << ",\n  \"database\": ";
  // Depth 1, because this object is the value of a key in the outer object.
  WriteNested(out, NodeJson(*parsed.databaseProperties), 1);
  out << ",\n  \"records\": ";
  // An empty table is written as "[]" on the same line, without the line breaks that surround real
  // records.
  if (parsed.records.empty()) {
    out << "[]";
  } else {
    out << "[";
    for (std::size_t i = 0; i < parsed.records.size(); ++i) {
      const auto& [id, node] = parsed.records[i];
      nlohmann::ordered_json record = nlohmann::ordered_json::object();
      AppendEntry(record, "id", id);
      AppendEntry(record, "properties", NodeJson(*node));
      // The separator comes before the record, so the first one has no comma and the last one
      // leaves none behind. The 4 spaces match the depth of 2 passed on the next line.
      out << (i == 0 ? "\n    " : ",\n    ");
      WriteNested(out, record, 2);
    }
    out << "\n  ]";
  }
  // No newline at the end, which lets callers embed the text; RunDbDump() adds its own.
  out << "\n}";
}

std::string DumpDatabaseJson(std::string_view databaseText) {
  std::ostringstream out;
  WriteDatabaseJson(databaseText, out);
  return out.str();
}

// The check is kept for the rest of the process and runs in later CheckContent() calls, after the
// built-in checks and in the order of registration. Adding the same name twice runs both.
void AddContentCheck(std::string name, ContentCheck check) {
  ExtraChecks().emplace_back(std::move(name), std::move(check));
}

// Loads in a fixed order: caches dropped, languages, tables, settings, then the checks. The tables
// stay installed in the settings classes after the return, so a caller that wants them gone has to
// reset the content, as ContentRoot does.
ContentReport CheckContent() {
  ResetLoadedContent();
  ContentReport report;
  if (!engine::Resources::Current().LoadText(LocalizationSystem::LOCALIZATION_DATABASE_RESOURCE)) {
    report.Warning("localizationSettingsDatabase is missing; the defaults apply");
  }
  {
    // Loading the languages logs its own problems; the language checks report them.
    ScopedLogCapture quiet(true);
    // Called for its side effect: the languages load now, under the quiet capture, and not later
    // inside a check that would take their messages for its own.
    Localization::Instance();
  }
  Tables t;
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
    // Request() creates the setting with a table of its own, which is then swapped for the one
    // under check. Without the swap, code reading through the settings would use different objects
    // from the checks.
    SessionSettings::Request<QuestsSettings>()->SetItemsDatabase(t.quests);
    SessionSettings::Request<RewardSettings>()->SetItemsDatabase(t.rewards);
    SessionSettings::Request<ItemsSettings>()->SetItemsDatabase(t.items);
    SessionSettings::Request<ItemFeaturesSettings>()->SetFeaturesDatabase(t.features);
    SessionSettings::Request<UserStatSettings>()->SetItemsDatabase(t.stats);
  }

  CheckLanguages(report);
  CheckRewards(report, t);
  CheckItemsAndFeatures(report, t);
  CheckQuests(report, t);
  CheckStats(report, t);
  CheckAssets(report, t);
  // Added checks come last, when tables, languages and settings are in place, so they can use any
  // of them.
  for (const auto& [name, check] : ExtraChecks()) {
    try {
      check(report);
    } catch (const std::exception& e) {
      // A check that throws gives one error with its name, and the checks after it still run.
      report.Error(name + ": " + e.what());
    }
  }
  return report;
}

// Decides the exit code of the language command. A settings error, a skipped language, an absent
// default language or a missing key fails; extra, duplicate and untranslated keys do not, although
// CheckLanguages() lists them as errors.
bool LanguagesFailed(const LocalizationValidator::ValidationResponse& response) {
  for (const auto& settings : response.SettingsValidations) {
    if (!settings.ErrorMessage.empty() && settings.ErrorMessage != "Languages have complications")
      return true;
    if (!settings.SkippedLanguages.empty() || settings.DefaultLanguageMissing) return true;
    for (const auto& language : settings.LanguageValidations) {
      if (!language.MissingKeys.empty()) return true;
    }
  }
  return false;
}

// Dumps one database file given by its path, without going through the resource root. When the
// file cannot be read, nothing is written to out, so a redirected dump stays empty.
int RunDbDump(const std::filesystem::path& file, std::ostream& out, std::ostream& err) {
  auto text = engine::ReadFileText(file);
  if (!text) {
    err << "Cannot read " << file.string() << "\n";
    return 1;
  }
  WriteDatabaseJson(*text, out);
  out << "\n";
  return 0;
}

int RunLangValidate(const std::optional<std::filesystem::path>& contentDir, std::ostream& out,
                    std::ostream& err) {
  // Must be set up before the validator runs, because the languages are loaded from the root it
  // sets.
  ContentRoot root(contentDir);
  LocalizationValidator::ValidationResponse response;
  {
    ScopedLogCapture quiet(true);  // the findings below carry the same messages
    response = LocalizationValidator::ValidateLocalization();
  }
  out << LocalizationValidator::Describe(response);
  // Nothing was validated, and LanguagesFailed() would find no fault in an empty response, so this
  // case has to return failure by itself.
  if (response.SettingsValidations.empty()) {
    err << "No localization settings found\n";
    return 1;
  }
  return LanguagesFailed(response) ? 1 : 0;
}

int RunContentCheck(const std::optional<std::filesystem::path>& contentDir, std::ostream& out,
                    std::ostream& err) {
  // Lives until the function returns: the checks read from the given folder, and the former root
  // comes back once the report is printed.
  ContentRoot root(contentDir);
  ContentReport report = CheckContent();
  for (const auto& e : report.Errors) out << "error: " << e << "\n";
  for (const auto& w : report.Warnings) out << "warning: " << w << "\n";
  out << "Content check: " << report.Errors.size() << " error(s), " << report.Warnings.size()
      << " warning(s)\n";
  (void)err;
  // Warnings are printed and counted, but the exit code depends on HasErrors().
  return report.HasErrors() ? 1 : 0;
}

namespace ContentRules {

// Keys expected by the code itself. A key listed here must be in the default language, or
// CheckLanguages() reports it as named by "The code". The list is built once, on the first call,
// and shared by reference.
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

// Kept apart from the code's keys so that a finding can say "The screens" instead. Being listed
// here tests presence only; formatting is tried for the keys in the small table inside
// CheckLanguages().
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
                                                "toggle_on",
                                                "toggle_off",
                                                "settings_reading_font",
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

}  // namespace sumfire::data

/*
 * Looks for gaps in the asset tables (pictures, text colours, platform data and reward icons) and
 * writes them into the report. It first scans the table files on disk for their class, then opens
 * one table at a time through its Instance(). Those table steps run inside a guard, so a table
 * that throws ends its own step and the following ones still run. The item, quest and reward
 * tables in t must be loaded beforehand, because they decide which identifiers need an asset.
 */
#include "verification/internal/check_support.hpp"

#include <functional>
#include <iterator>
#include <nlohmann/json.hpp>
#include <set>

#include "data/assets/game_assets.hpp"
#include "framework/core/session_settings.hpp"
#include "progression/item_globals.hpp"

namespace sumfire::verification {

void CheckAssets(ContentReport& report, const Tables& t) {
  using namespace DataAssets;
  // The capture is created inside the try, so unwinding destroys it before the catch runs: lines
  // logged ahead of the throw reach the report first, then the exception text, both prefixed with
  // the table name.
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
    std::set<std::string> seen;
    for (const auto& entry :
         SessionSettings::Content().List("DataAssets", engine::ResourceKind::Text)) {
      auto text = engine::ReadFileText(entry.file);
      // An unreadable file is parsed as an empty string. With exceptions switched off that gives a
      // discarded value, so unreadable and malformed files end in the same error.
      nlohmann::json json = nlohmann::json::parse(text ? *text : std::string(), nullptr, false);
      if (json.is_discarded() || !json.is_object()) {
        report.Error(entry.path + " is not a JSON table");
        continue;
      }
      auto cls = json.find("Class");
      std::string name = cls != json.end() && cls->is_string() ? cls->get<std::string>() : "";
      // A name enters seen only when its class is known. The insert fails from the second file of
      // a class on, so three files of one class give two errors.
      if (!classes.count(name)) {
        report.Error(entry.path + " names no known table class (\"Class\": \"" + name + "\")");
      } else if (!seen.insert(name).second) {
        report.Error(entry.path + " is a second " + name + " table; only the first one is used");
      }
    }
  }
  // A picture a table names must exist, or the game draws the missing-picture checker.
  auto checkPicture = [&](const std::string& where, const SpriteReference& picture) {
    // An empty reference passes here; where a picture is required, the table steps test IsEmpty
    // themselves.
    if (picture.IsEmpty()) return;
    if (!SessionSettings::Content().Find(picture.Path, engine::ResourceKind::Picture))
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
    // The skins that need pictures come from three places: the ids in the code, the items of type
    // skin and the skin_quest tags of quests. Contains keeps a skin that is already listed from
    // being added again, so an id known to the code, the items and a quest is not reported three
    // times.
    std::vector<std::string> needed(std::begin(progression::ItemGlobals::SKIN_IDS),
                                    std::end(progression::ItemGlobals::SKIN_IDS));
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
      // The picture test is reached only after a successful lookup, and a skin lacking two or
      // three pictures still gives one error.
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
      if (!items->TryGetAsset(item.DataID(), data) || data.ItemSprite.IsEmpty()) {
        report.Error("Item " + item.DataID() + " has no picture");
      }
    }
  });
  guard("PlatformAssets", [&] {
    auto platforms = PlatformAssets::Instance();
    PlatformAssets::DataAsset gpgs;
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
    // checkPicture ignores empty references, so an icon gives either the missing-icon error above
    // or the missing-file error here, not both.
    checkPicture("RewardAssets CurrencyRewardIcon", rewards->CurrencyRewardIcon());
    checkPicture("RewardAssets LevelProgressRewardIcon", rewards->LevelProgressRewardIcon());
    for (const auto& reward : t.rewards->GetAllData()) {
      if (!rewards->HasAsset(reward.DataID()))
        report.Error("Reward " + reward.DataID() + " has no picture");
    }
  });
}

}  // namespace sumfire::verification

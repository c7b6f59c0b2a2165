/*
 * Builds the concrete asset tables from JSON and answers lookups that need more than one table. An
 * item lookup turns to the skin table when the item settings call the item a skin, and a reward
 * lookup hands item rewards to the item table, so one reward can pass through all three. The text
 * colour table works differently: it rewrites a whole text, wrapping matched parts in colour tags.
 */
#include "data/assets/game_assets.hpp"

#include <algorithm>
#include <cmath>

#include "data/settings/data_settings.hpp"
#include "engine/core/log.hpp"
#include "framework/core/session_settings.hpp"

namespace DataAssets {

using sumfire::SessionSettings;
using sumfire::engine::Log;

// Skins.
SkinAssets::Data SkinAssets::GetSkinDataOrDefault(const std::string& skinID) const {
  Data data;
  if (TryGetAsset(skinID, data)) return data;
  // A failed lookup leaves a blank entry behind, so nothing of the first attempt mixes into the
  // default skin.
  if (TryGetAsset(DEFAULT_SKIN_ID, data)) return data;
  return Data{};
}

std::shared_ptr<SkinAssets> SkinAssets::FromJson(const nlohmann::json& json) {
  return std::make_shared<SkinAssets>(ReadEntries(json));
}

SkinAssets::Data SkinAssets::ReadEntry(const nlohmann::json& entry) {
  Data data;
  data.SkinID = ReadString(entry, "SkinID");
  data.GunSprite = ReadSprite(entry, "GunSprite");
  data.BodySprite = ReadSprite(entry, "BodySprite");
  data.PreviewSprite = ReadSprite(entry, "PreviewSprite");
  data.GunColor = ReadColor(entry, "GunColor");
  return data;
}

// Items.
bool ItemAssets::TryGetAsset(const std::string& assetID, Data& data) const {
  // The type in the item settings, not this table, decides where the picture comes from.
  auto items = SessionSettings::Request<sumfire::data::ItemsSettings>();
  auto item = items->ItemsDatabase().GetFirstData(assetID);
  if (item.ItemType == sumfire::data::ItemData::TYPE_SKIN) {
    SkinAssets::Data skin;
    if (SkinAssets::Instance()->TryGetAsset(assetID, skin)) {
      // The entry is put together on the fly from the skin's preview, so a skin needs no entry in
      // the item table. A skin unknown to the skin table fails below without trying the item
      // table.
      data = Data{assetID, skin.PreviewSprite};
      return true;
    }
    Log::Error("[ItemAssets]: Skin of id " + assetID + " has no preview sprite in SkinAssets");
    data = Data{};
    return false;
  }
  return BaseListedDataAssets::TryGetAsset(assetID, data);
}

bool ItemAssets::HasAsset(const std::string& assetID) const {
  // Skins are not looked up in this table's own cache, so only the full lookup gives the right
  // answer; it also logs when a skin is missing.
  Data data;
  return TryGetAsset(assetID, data);
}

bool ItemAssets::RefreshCache(std::string& message) {
  // Instance() loads the skin table on first use and throws if there is none, so the item table
  // cannot be loaded without it. On failure the message comes from the skin table and the item
  // cache stays as it was.
  if (!SkinAssets::Instance()->RefreshCache(message)) return false;
  return BaseListedDataAssets::RefreshCache(message);
}

std::shared_ptr<ItemAssets> ItemAssets::FromJson(const nlohmann::json& json) {
  return std::make_shared<ItemAssets>(ReadEntries(json));
}

ItemAssets::Data ItemAssets::ReadEntry(const nlohmann::json& entry) {
  return Data{ReadString(entry, "ItemID"), ReadSprite(entry, "ItemSprite")};
}

// Platforms.
std::shared_ptr<PlatformAssets> PlatformAssets::FromJson(const nlohmann::json& json) {
  return std::make_shared<PlatformAssets>(ReadEntries(json));
}

PlatformAssets::DataAsset PlatformAssets::ReadEntry(const nlohmann::json& entry) {
  return DataAsset{ReadString(entry, "PlatformID"), ReadString(entry, "PlatformNameKey"),
                   ReadSprite(entry, "PlatformIcon")};
}

// Text colours.
std::string TextColorAssets::ToHex(const sumfire::engine::Color& color) {
  static const char* digits = "0123456789ABCDEF";
  std::string hex;
  for (float channel : {color.r, color.g, color.b, color.a}) {
    // A channel of 0.5 scales to 127.5 and rounds to 128, which is written as "80"; opaque white
    // gives "FFFFFFFF".
    float scaled = std::round(channel * 255.0f);
    // Clamping lets NaN through, and converting NaN to an integer is undefined, so it is caught
    // first and becomes 0.
    int value = std::isnan(scaled) ? 0 : static_cast<int>(std::clamp(scaled, 0.0f, 255.0f));
    hex += digits[value >> 4];
    hex += digits[value & 15];
  }
  return hex;
}

std::string TextColorAssets::ApplyRichText(const std::string& text) const {
  // Claim the matches in the original text, entry by entry; later entries only take text
  // that no earlier match covers.
  struct Match {
    std::size_t begin, end;
    const Data* entry;
  };
  std::vector<Match> matches;
  // One flag per byte of the text. With entries "ab" then "bc" and the text "abcbc", "ab" claims
  // bytes 0 and 1; "bc" is refused at 1, where it overlaps, and claims 3 and 4. The "c" between
  // them stays uncoloured.
  std::vector<bool> claimed(text.size(), false);
  for (const Data& entry : _assetsData) {
    const std::string& needle = entry.StringToMatch;
    // An empty needle is found at every position and has no length, so the loop below would never
    // move on.
    if (needle.empty()) continue;
    std::size_t from = 0;
    while ((from = text.find(needle, from)) != std::string::npos) {
      std::size_t end = from + needle.size();
      bool free = std::none_of(claimed.begin() + static_cast<std::ptrdiff_t>(from),
                               claimed.begin() + static_cast<std::ptrdiff_t>(end),
                               [](bool c) { return c; });
      if (free) {
        std::fill(claimed.begin() + static_cast<std::ptrdiff_t>(from),
                  claimed.begin() + static_cast<std::ptrdiff_t>(end), true);
        matches.push_back({from, end, &entry});
        from = end;
      } else {
        // Moving on by one byte rather than by the needle's length still finds a free match that
        // begins inside the refused one.
        ++from;
      }
    }
  }
  // Matches were gathered by entry, not by position. Copying needs them from left to right, or the
  // length m.begin - at would wrap below zero; claimed spans do not overlap, so no two begin at
  // the same place.
  std::sort(matches.begin(), matches.end(),
            [](const Match& a, const Match& b) { return a.begin < b.begin; });
  std::string out;
  std::size_t at = 0;
  for (const Match& m : matches) {
    out.append(text, at, m.begin - at);
    out += "<color=#" + ToHex(m.entry->ColorForString) + ">";
    out.append(text, m.begin, m.end - m.begin);
    out += "</color>";
    at = m.end;
  }
  // Copies what follows the last match, or the whole text unchanged when nothing matched.
  out.append(text, at, std::string::npos);
  return out;
}

std::shared_ptr<TextColorAssets> TextColorAssets::FromJson(const nlohmann::json& json) {
  return std::make_shared<TextColorAssets>(ReadEntries(json));
}

TextColorAssets::Data TextColorAssets::ReadEntry(const nlohmann::json& entry) {
  return Data{ReadString(entry, "StringToMatch"), ReadColor(entry, "ColorForString")};
}

// Rewards.
bool RewardAssets::TryGetAsset(const std::string& assetID, SpriteReference& data) const {
  // Cleared first, so a failed lookup does not leave the caller's old picture in place.
  data = SpriteReference{};
  auto rewards = SessionSettings::Request<sumfire::data::RewardSettings>();
  sumfire::data::RewardData reward;
  if (!rewards->RewardsDatabase().GetFirstData(assetID, reward)) return false;
  const std::string& type = reward.Reward.RewardType;
  if (type == "currency") {
    data = _currencyRewardIcon;
  } else if (type == "level_progress") {
    data = _levelProgressRewardIcon;
  } else if (type == "item") {
    ItemAssets::Data item;
    // The reward's parameter serves as the item ID. If that item is a skin, the picture that comes
    // back is the skin's preview.
    if (ItemAssets::Instance()->TryGetAsset(reward.Reward.RewardParameter, item)) {
      data = item.ItemSprite;
    }
  } else {
    Log::Error("[RewardAssets]: No Reward Sprite definition for RewardType " + type);
  }
  // Success means that there is a picture, not just that the reward is known: a currency reward
  // returns false when the table names no currency icon.
  return !data.IsEmpty();
}

bool RewardAssets::HasAsset(const std::string& assetID) const {
  SpriteReference sprite;
  return TryGetAsset(assetID, sprite);
}

std::shared_ptr<RewardAssets> RewardAssets::FromJson(const nlohmann::json& json) {
  // Both pictures are read from the root of the JSON rather than from an "Entries" list; one left
  // out becomes an empty reference.
  return std::make_shared<RewardAssets>(ReadSprite(json, "CurrencyRewardIcon"),
                                        ReadSprite(json, "LevelProgressRewardIcon"));
}

}  // namespace DataAssets

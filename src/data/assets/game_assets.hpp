#pragma once
// The game's five asset tables: item pictures, skins, platforms, text colours and reward
// pictures.

#include <memory>
#include <string>
#include <vector>

#include "data/assets/data_assets.hpp"
#include "engine/core/math.hpp"

namespace DataAssets {

struct ItemAssetsData {
  std::string ItemID;
  SpriteReference ItemSprite;
  const std::string& AssetID() const { return ItemID; }
};

struct SkinAssetsData {
  std::string SkinID;
  SpriteReference GunSprite;
  SpriteReference BodySprite;
  SpriteReference PreviewSprite;
  // Gun and projectile colour; the trail ends at twice this colour; the challenger's name.
  sumfire::engine::Color GunColor = sumfire::engine::Color::White();
  const std::string& AssetID() const { return SkinID; }
};

struct PlatformAssetsData {
  std::string PlatformID;
  std::string PlatformNameKey;  // translation key
  SpriteReference PlatformIcon;
  const std::string& AssetID() const { return PlatformID; }
};

struct TextColorAssetsData {
  std::string StringToMatch;
  sumfire::engine::Color ColorForString = sumfire::engine::Color::White();
  const std::string& AssetID() const { return StringToMatch; }
};

// Ship parts, gun colour and previews per skin.
class SkinAssets : public BaseListedDataAssets<SkinAssets, SkinAssetsData> {
 public:
  using Data = SkinAssetsData;
  static constexpr const char* CLASS_NAME = "SkinAssets";
  static constexpr const char* DEFAULT_SKIN_ID = "skin_default";
  using BaseListedDataAssets::BaseListedDataAssets;

  // The skin's entry, else the "skin_default" entry, else an empty entry.
  Data GetSkinDataOrDefault(const std::string& skinID) const;

  static std::shared_ptr<SkinAssets> FromJson(const nlohmann::json& json);
  static Data ReadEntry(const nlohmann::json& entry);
};

// Pictures of items. A skin item's picture is its skin's preview from SkinAssets.
class ItemAssets : public BaseListedDataAssets<ItemAssets, ItemAssetsData> {
 public:
  using Data = ItemAssetsData;
  static constexpr const char* CLASS_NAME = "ItemAssets";
  using BaseListedDataAssets::BaseListedDataAssets;

  bool TryGetAsset(const std::string& assetID, Data& data) const override;
  bool HasAsset(const std::string& assetID) const override;
  // Refreshes SkinAssets first, then this table.
  bool RefreshCache(std::string& message) override;

  static std::shared_ptr<ItemAssets> FromJson(const nlohmann::json& json);
  static Data ReadEntry(const nlohmann::json& entry);
};

// The online service button per platform.
class PlatformAssets : public BaseListedDataAssets<PlatformAssets, PlatformAssetsData> {
 public:
  using DataAsset = PlatformAssetsData;
  static constexpr const char* CLASS_NAME = "PlatformAssets";
  using BaseListedDataAssets::BaseListedDataAssets;

  static std::shared_ptr<PlatformAssets> FromJson(const nlohmann::json& json);
  static DataAsset ReadEntry(const nlohmann::json& entry);
};

// Words coloured in texts.
class TextColorAssets : public BaseListedDataAssets<TextColorAssets, TextColorAssetsData> {
 public:
  using Data = TextColorAssetsData;
  static constexpr const char* CLASS_NAME = "TextColorAssets";
  using BaseListedDataAssets::BaseListedDataAssets;

  // Wraps every occurrence of each entry's text in "<color=#RRGGBBAA>...</color>". Matches are
  // found in the original text only, earlier entries first, so the inserted markup is never
  // matched again and overlapping matches go to the earlier entry.
  std::string ApplyRichText(const std::string& text) const;
  // "RRGGBBAA": each channel × 255, rounded, limited to 0–255, two uppercase digits.
  static std::string ToHex(const sumfire::engine::Color& color);

  static std::shared_ptr<TextColorAssets> FromJson(const nlohmann::json& json);
  static Data ReadEntry(const nlohmann::json& entry);
};

// Pictures of rewards by reward type.
class RewardAssets : public BaseDataAssets<RewardAssets, SpriteReference> {
 public:
  static constexpr const char* CLASS_NAME = "RewardAssets";
  RewardAssets() = default;
  RewardAssets(SpriteReference currencyRewardIcon, SpriteReference levelProgressRewardIcon)
      : _currencyRewardIcon(std::move(currencyRewardIcon)),
        _levelProgressRewardIcon(std::move(levelProgressRewardIcon)) {}

  const SpriteReference& CurrencyRewardIcon() const { return _currencyRewardIcon; }
  const SpriteReference& LevelProgressRewardIcon() const { return _levelProgressRewardIcon; }

  // The picture of the reward with that identifier, by its reward type.
  bool TryGetAsset(const std::string& assetID, SpriteReference& data) const override;
  bool HasAsset(const std::string& assetID) const override;

  static std::shared_ptr<RewardAssets> FromJson(const nlohmann::json& json);

 private:
  SpriteReference _currencyRewardIcon;
  SpriteReference _levelProgressRewardIcon;
};

}  // namespace DataAssets

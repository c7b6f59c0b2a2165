/*
 * Checks how asset objects are built from JSON files and the text tables, and how they answer
 * lookups. Each test writes its files into temporary content, and the first Instance() call of a
 * class then loads them. Lookups cross several classes: a reward can lead to an item, and a skin
 * item to its skin's preview. Because the instances are shared, they are reset around each test.
 * The last test instead builds its colour assets directly, without files.
 */
#include <gtest/gtest.h>

#include "data/assets/game_assets.hpp"
#include "engine/core/log.hpp"
#include "test_content.hpp"

namespace DataAssets {
namespace {

class DataAssetsTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetAll(); }
  void TearDown() override { ResetAll(); }
  // An instance that survived from another test would keep answering from that test's files, so
  // files have to be written before the first Instance() call that needs them.
  static void ResetAll() {
    ItemAssets::ResetInstance();
    SkinAssets::ResetInstance();
    PlatformAssets::ResetInstance();
    TextColorAssets::ResetInstance();
    RewardAssets::ResetInstance();
  }
  // Several rows are odd on purpose: "bare" has no picture, "skin_x" has no skin entry, "skin_a"
  // is also listed as an item with a different sprite, and "odd" has a reward type with no picture
  // rule.
  void WriteTables() {
    _content.Write("Data/itemsDatabase.txt",
                   "multi_bullets -> type = power_up\n"
                   "bare -> type = power_up\n"
                   "skin_a -> type = skin\n"
                   "skin_x -> type = skin\n");
    _content.Write("Data/rewardsDatabase.txt",
                   "coins -> reward.type = currency\n"
                   "skip -> reward.type = level_progress\n"
                   "skin -> reward.type = item\nskin -> reward.param = skin_a\n"
                   "bare_item -> reward.type = item\nbare_item -> reward.param = bare\n"
                   "odd -> reward.type = hugs\n");
    _content.Write("DataAssets/items.json", R"({"Class": "ItemAssets", "Entries": [
        {"ItemID": "multi_bullets", "ItemSprite": "Sprites/Items/multi_bullets"},
        {"ItemID": "skin_a", "ItemSprite": "Sprites/Items/not_this_one"}]})");
    _content.Write("DataAssets/skins.json", R"({"Class": "SkinAssets", "Entries": [
        {"SkinID": "skin_default", "PreviewSprite": "Sprites/Skins/default_preview", "GunColor": [1, 1, 1]},
        {"SkinID": "skin_a", "PreviewSprite": "Sprites/Skins/a_preview", "GunColor": [0.2, 0.4, 1, 0.5]}]})");
    _content.Write(
        "DataAssets/rewards.json",
        R"({"Class": "RewardAssets", "CurrencyRewardIcon": "Sprites/coin", "LevelProgressRewardIcon": "Sprites/flag"})");
  }
  sumfire::test::TempContent _content;
};

TEST_F(DataAssetsTest, SkinItemsTakeTheSkinPreviewEvenWhenListedAsItems) {
  WriteTables();
  auto items = ItemAssets::Instance();
  ItemAssets::Data data;
  ASSERT_TRUE(items->TryGetAsset("skin_a", data));
  EXPECT_EQ(data.ItemID, "skin_a");
  // The skin's preview wins over the "not_this_one" sprite in the item list.
  EXPECT_EQ(data.ItemSprite.Path, "Sprites/Skins/a_preview");
  ASSERT_TRUE(items->TryGetAsset("multi_bullets", data));
  EXPECT_EQ(data.ItemSprite.Path, "Sprites/Items/multi_bullets");

  sumfire::engine::ScopedLogCapture log(true);
  EXPECT_FALSE(items->TryGetAsset("skin_x", data));
  EXPECT_TRUE(log->Contains(sumfire::engine::LogLevel::Error,
                            "[ItemAssets]: Skin of id skin_x has no preview sprite in SkinAssets"));
  EXPECT_FALSE(items->HasAsset("unknown"));
  // Four items are in the table but two have a picture, multi_bullets and skin_a; the failed
  // lookup of skin_x adds no entry.
  EXPECT_EQ(items->AssetsData().size(), 2u);
}

TEST_F(DataAssetsTest, RewardPicturesFollowTheRewardType) {
  WriteTables();
  auto rewards = RewardAssets::Instance();
  SpriteReference sprite;
  ASSERT_TRUE(rewards->TryGetAsset("coins", sprite));
  EXPECT_EQ(sprite.Path, "Sprites/coin");
  ASSERT_TRUE(rewards->TryGetAsset("skip", sprite));
  EXPECT_EQ(sprite.Path, "Sprites/flag");
  // Follows the whole chain: reward "skin" names item "skin_a", which is a skin, so its preview
  // picture is returned.
  ASSERT_TRUE(rewards->TryGetAsset("skin", sprite));
  EXPECT_EQ(sprite.Path, "Sprites/Skins/a_preview");
  // An item reward whose item has no picture, and a reward that is not in the table.
  EXPECT_FALSE(rewards->TryGetAsset("bare_item", sprite));
  EXPECT_FALSE(rewards->HasAsset("no_such_reward"));
  sumfire::engine::ScopedLogCapture log(true);
  EXPECT_FALSE(rewards->TryGetAsset("odd", sprite));
  EXPECT_TRUE(log->Contains(sumfire::engine::LogLevel::Error,
                            "[RewardAssets]: No Reward Sprite definition for RewardType hugs"));
}

TEST_F(DataAssetsTest, SkinLookupFallsBackToTheDefaultSkin) {
  WriteTables();
  auto skins = SkinAssets::Instance();
  EXPECT_EQ(skins->GetSkinDataOrDefault("skin_a").GunColor,
            sumfire::engine::Color(0.2f, 0.4f, 1, 0.5f));
  EXPECT_EQ(skins->GetSkinDataOrDefault("skin_zz").SkinID, "skin_default");
  // With an empty instance there is no default skin to fall back on either, and the result is skin
  // data with an empty id rather than an error.
  SkinAssets::SetInstance(std::make_shared<SkinAssets>());
  EXPECT_EQ(SkinAssets::Instance()->GetSkinDataOrDefault("skin_zz").SkinID, "");
}

TEST_F(DataAssetsTest, MissingTablesAndDuplicateIdsStopTheFirstUse) {
  try {
    // No files have been written yet, so the first use must throw; FAIL reports the case where it
    // doesn't.
    PlatformAssets::Instance();
    FAIL();
  } catch (const DataAssetsError& e) {
    EXPECT_STREQ(e.what(),
                 "No `PlatformAssets` Assets object found at Resource location: DataAssets/");
  }
  _content.Write("DataAssets/skins.json", R"({"Class": "SkinAssets", "Entries": [
      {"SkinID": "skin_default"}, {"SkinID": "skin_a"}, {"SkinID": "skin_a"}]})");
  // Valid but empty, so the duplicate error can't come from the item list; it comes from "skin_a"
  // appearing twice among the skins.
  _content.Write("DataAssets/items.json", R"({"Class": "ItemAssets", "Entries": []})");
  try {
    ItemAssets::Instance();  // refreshes the skins first
    FAIL();
  } catch (const DataAssetsError& e) {
    EXPECT_STREQ(e.what(), "Already detected Asset with ID skin_a! Process canceled!");
  }
  // A broken file is logged and passed over; bad fields name themselves.
  sumfire::engine::ScopedLogCapture log(true);
  _content.Write("DataAssets/broken.json", "{ nope");
  _content.Write("DataAssets/text.json",
                 R"({"Class": "TextColorAssets", "Entries": [{"StringToMatch": 5}]})");
  // One call shows both outcomes: the unreadable file ends up in the log, while the number given
  // for StringToMatch in the readable one throws.
  EXPECT_THROW(TextColorAssets::Instance(), DataAssetsError);
  EXPECT_TRUE(
      log->Contains(sumfire::engine::LogLevel::Error, "DataAssets/broken could not be read"));
}

TEST_F(DataAssetsTest, RichTextWrapsMatchesOfTheOriginalTextOnly) {
  using sumfire::engine::Color;
  TextColorAssets colours({{"x", Color(1, 0, 0, 1)}, {"y", Color(0, 0, 1, 1)}});
  std::string message;
  ASSERT_TRUE(colours.RefreshCache(message));
  EXPECT_EQ(colours.ApplyRichText("x+y"), "<color=#FF0000FF>x</color>+<color=#0000FFFF>y</color>");
  EXPECT_EQ(colours.ApplyRichText(""), "");
  // "c" also occurs in the markup inserted for "a": it must not be wrapped there.
  TextColorAssets markup(
      {{"a", Color(1, 0, 0, 1)}, {"c", Color(0, 0, 1, 1)}, {"ab", Color(0, 1, 0, 1)}});
  // At the "a" of "cab" both "a" and "ab" would match; the entry listed first wins, which leaves
  // "b" plain.
  EXPECT_EQ(markup.ApplyRichText("cab"), "<color=#0000FFFF>c</color><color=#FF0000FF>a</color>b");
  // Channels are clamped to 0..1 and rounded: 0.5 * 255 = 127.5 becomes 128 (80), 2.0 becomes FF,
  // -1.0 becomes 00, and 0.999 * 255 = 254.7 becomes 255 (FF).
  EXPECT_EQ(TextColorAssets::ToHex(Color(0.5f, 2.0f, -1.0f, 0.999f)), "80FF00FF");
}

}  // namespace
}  // namespace DataAssets

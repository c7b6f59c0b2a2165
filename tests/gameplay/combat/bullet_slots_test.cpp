/*
 * Tests the bar of bullet slots from both ends: the model that follows one tagged gun, and the
 * view that turns its numbers into slot objects. The tests act only on guns and their bullet
 * holders, then look at what comes out. Sounds are logged as "path@station" and slot changes as
 * "slots/filled|", so one string comparison checks values, order and the absence of extra events.
 * The second test links a real view to the model and steps frames to let slots grow and shrink.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "audio/audio_manager_model.hpp"
#include "combat_scene_support.hpp"
#include "engine/ui/rect_transform.hpp"
#include "gameplay/combat/bullet_slots.hpp"
#include "gameplay/combat/bullets_holder_comp.hpp"
#include "gameplay/combat/gun_model.hpp"

namespace sumfire {
namespace {

struct BulletSlotsTest : testing::CombatSceneFixture {
  std::shared_ptr<AudioManagerModel> audio;
  std::vector<std::string> sounds;
  std::string shown;
  engine::Subscription playedSolo, slotsChanged;

  void SetUp() override {
    CombatSceneFixture::SetUp();
    audio = MakeModel<AudioManagerModel>();
    // Volume and pitch are checked inside the handler, so the check covers each sound a test
    // causes, not only the first.
    playedSolo = audio->PlaySoloAudioEvent().Subscribe(
        [this](const std::string& path, int station, float volume, float pitch) {
          sounds.push_back(path + "@" + std::to_string(station));
          EXPECT_FLOAT_EQ(volume, 0.9f);
          EXPECT_FLOAT_EQ(pitch, 0.8f);
        });
  }
  void TearDown() override {
    DestroyNow(*audio);
    CombatSceneFixture::TearDown();
  }
  // The tag is put on after the gun exists, so the model must also notice a tag arriving on a gun
  // that is already there.
  std::shared_ptr<GunModel> MakeGun(bool tagged) {
    auto gun = MakeEntity<GunModel>("skin_default", clock, engine::Vector2{0, 1}, 30.0f);
    if (tagged) gun->GetModelTags()->AddTag(BulletSlotsUIModel::BULLET_SLOTS_UI_FEATURE_TAG_S);
    return gun;
  }
  // Subscribes after the model has adopted its gun, so the first state is not in the log and has
  // to be checked directly.
  void Record(BulletSlotsUIModel& model) {
    slotsChanged = model.BulletSlotsChangedEvent().Subscribe([this](int slots, int filled) {
      shown += std::to_string(slots) + "/" + std::to_string(filled) + "|";
    });
  }
};

TEST_F(BulletSlotsTest, FollowsOneTaggedGunAtATimeAndPlaysTheSoundOnlyWhenTheSlotsChange) {
  auto untagged = MakeGun(false);
  auto first = MakeGun(true);
  first->BulletsHolder()->AddBullets(2);
  auto model = MakeModel<BulletSlotsUIModel>(audio);
  EXPECT_EQ(model->TrackedEntity(), first) << "adopts the gun already there";
  EXPECT_EQ(model->Slots(), 5);
  EXPECT_EQ(model->SlotsFilled(), 2);
  ASSERT_EQ(sounds.size(), 1u);
  EXPECT_EQ(sounds[0], "robotInsert1@1");
  Record(*model);

  auto second = MakeGun(true);  // ignored while the first is followed
  second->BulletsHolder()->AddBullets(4);
  first->BulletsHolder()->UseBullets(1);
  first->BulletsHolder()->SetMaxBullets(3);
  untagged->BulletsHolder()->AddBullets(3);
  // Using one of two bullets gives 5/1; lowering the maximum to 3 keeps that bullet and gives 3/1.
  // Only the second adds a sound, as the number of slots stayed 5 in the first.
  EXPECT_EQ(shown, "5/1|3/1|");
  EXPECT_EQ(sounds.size(), 2u);

  // The second gun still carries the tag here, yet the model does not fall back to it.
  first->GetModelTags()->RemoveTag(BulletSlotsUIModel::BULLET_SLOTS_UI_FEATURE_TAG_S);
  EXPECT_EQ(shown, "5/1|3/1|0/0|");
  EXPECT_EQ(model->TrackedEntity(), nullptr) << "waits for the next gun to be tracked";
  DestroyNow(*second);
  auto third = MakeGun(true);
  EXPECT_EQ(model->TrackedEntity(), third);
  EXPECT_EQ(shown, "5/1|3/1|0/0|5/0|");
  // One sound each for the slot counts 5, 3, 0 and 5 again.
  EXPECT_EQ(sounds.size(), 4u);

  DestroyNow(*model);
  // The gun outlives the model, so a subscription left behind would show up as another entry.
  third->BulletsHolder()->AddBullets(1);
  EXPECT_EQ(shown, "5/1|3/1|0/0|5/0|");
  for (auto* gun : {untagged.get(), first.get(), third.get()}) DestroyNow(*gun);
}

TEST_F(BulletSlotsTest, TheBarGrowsAndShrinksItsSlotsAndFillsTheFirstOnes) {
  engine::SceneObject& slotTemplate = Scene().CreateTemplate("Slot");
  slotTemplate.AddComponent<engine::ui::RectTransform>();
  engine::SceneObject& bullet = slotTemplate.CreateChild("Bullet");
  auto& display = slotTemplate.AddComponent<BulletSlotDisplay>();
  display.BulletItemImage = bullet;
  engine::SceneObject& barObject = Scene().CreateObject("Bar");
  barObject.AddComponent<engine::ui::RectTransform>();
  auto& bar = barObject.AddComponent<BulletSlotsUIView>();
  bar.SlotDisplayTemplate = display;

  auto gun = MakeGun(true);
  gun->BulletsHolder()->AddBullets(3);
  auto model = MakeModel<BulletSlotsUIModel>(audio);
  Controller::Link(*model, bar);
  auto filledFlags = [&] {
    std::string flags;
    for (BulletSlotDisplay* d : bar.SlotDisplays()) flags += d->BulletInserted() ? 'x' : '.';
    return flags;
  };
  EXPECT_EQ(filledFlags(), "xxx..");
  // New slots are added as first children and pop in one after the other.
  EXPECT_EQ(barObject.Child(0), &bar.SlotDisplays().back()->Object());
  EXPECT_EQ(bar.SlotDisplays().back()->Object().GetTransform().LocalScale().x, 0.0f);
  Frames(67);  // the fifth slot starts after 4 × 0.15 s and grows for 0.5 s
  EXPECT_NEAR(bar.SlotDisplays().back()->Object().GetTransform().LocalScale().x, 1.0f, 1e-4);

  gun->BulletsHolder()->SetMaxBullets(2);  // 3 -> 2 bullets, then 5 -> 2 slots
  EXPECT_EQ(filledFlags(), "xx");
  // Removed slots leave SlotDisplays at once but remain children while they shrink: 2 kept plus 3
  // going makes 5.
  EXPECT_EQ(bar.RemovingCount(), 3u);
  EXPECT_EQ(barObject.ChildCount(), 5u) << "removed slots shrink away first";
  Frames(50);  // the last removal ends after 2 × 0.15 + 0.25 s
  EXPECT_EQ(barObject.ChildCount(), 2u);

  gun->BulletsHolder()->UseBullets(2);
  EXPECT_EQ(filledFlags(), "..");
  DestroyNow(*gun);
  // With no gun the count falls to 0 slots, so the list is empty before the objects are gone.
  EXPECT_EQ(filledFlags(), "");
  Frames(60);
  EXPECT_EQ(barObject.ChildCount(), 0u);
  DestroyNow(*model);
}

}  // namespace
}  // namespace sumfire

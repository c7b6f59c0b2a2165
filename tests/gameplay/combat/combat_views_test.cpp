/*
 * Runs combat models together with their views in a live scene and checks what a player would see:
 * hits, deaths, skins, recoil, gliding and the reuse of projectiles. Most tests make models with
 * MakeEntity, let the scene's factories supply the views, step frames and then inspect both sides.
 * Counts of views, colliders, tweens and listeners show whether anything is left over once a model
 * has gone. The last test runs the whole preview scene in an application of its own.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "combat_scene_support.hpp"
#include "engine/contacts/contacts.hpp"
#include "engine/render/world.hpp"
#include "framework/core/mvc_util.hpp"
#include "gameplay/combat/bullet_slots.hpp"
#include "gameplay/combat/bullets_holder_comp.hpp"
#include "gameplay/combat/combat_preview.hpp"
#include "gameplay/combat/combat_views.hpp"
#include "gameplay/combat/enemy_model.hpp"
#include "gameplay/combat/enemy_spawner.hpp"
#include "gameplay/combat/gun_model.hpp"
#include "gameplay/combat/hit_target_model.hpp"
#include "gameplay/combat/lives_comp.hpp"
#include "gameplay/combat/owned_entities.hpp"
#include "gameplay/combat/player_model.hpp"
#include "gameplay/combat/projectile_model.hpp"

namespace sumfire {
namespace {

using CombatViewsTest = testing::CombatSceneFixture;
using engine::contacts::Collider2D;

// Contacts have to be found along the path of a step: at 30 units per second a long frame carries
// the projectile past both enemies, and it overlaps neither of them at the end.
TEST_F(CombatViewsTest, AFastProjectileHitsEveryEnemyItCrossesBetweenTwoFrames) {
  OwnedEntities<EnemyModel> enemies;
  enemies.Hold(MakeEntity<EnemyModel>(clock, engine::Vector2{0.0f, 0.0f}, 0.0f));
  enemies.Hold(MakeEntity<EnemyModel>(clock, engine::Vector2{0.0f, 1.2f}, 0.0f));
  // Level with the gap between the other two but 1.5 to the side, so it proves that the sweep hits
  // only what lies on the path. It is not held by the owner and must be destroyed by hand.
  auto far = MakeEntity<EnemyModel>(clock, engine::Vector2{1.5f, 0.6f}, 0.0f);
  ASSERT_EQ(Count<EnemyView>(), 3u);
  int killed = 0;
  std::vector<engine::Subscription> kills;
  enemies.ForEach(
      [&](EnemyModel& e) { kills.push_back(e.KilledEvent().Subscribe([&] { ++killed; })); });

  PlayerModel::Settings settings;
  settings.StartPosition = {0, -1.8f};
  auto player = MakeEntity<PlayerModel>("skin_default", clock, settings);
  const auto& gun = player->Gun();
  std::shared_ptr<ProjectileModel> fired;
  auto onProjectileFired = gun->ProjectileFiredEvent().Subscribe(
      [&](const std::shared_ptr<ProjectileModel>& p) { fired = p; });
  gun->BulletsHolder()->AddBullets(1);
  Frames(1);  // lined up: fires from y -1.2
  ASSERT_NE(fired, nullptr);
  ASSERT_EQ(Count<ProjectileView>(), 1u);
  EXPECT_EQ(killed, 0);
  // From -1.2 to 1.8, with the enemies at 0 and 1.2 in between.
  Frames(1, 0.1);  // 3 units in one step: from below the first enemy to beyond the second
  EXPECT_NEAR(fired->GetModelTransform()->Position().y, 1.8f, 1e-3);
  EXPECT_EQ(killed, 2);
  // A killed enemy drops out of its owner without the test removing it.
  EXPECT_EQ(enemies.Count(), 0u);
  EXPECT_TRUE(far->Lives()->IsAlive());
  EXPECT_EQ(gun->ProjectilesInFlight(), 1u) << "enemies let the projectile through";
  DestroyNow(*far);
  DestroyNow(*player);
}

// Model and view end at different times: the model is destroyed by the kill itself, while the view
// stays to play the death and then removes its own object.
TEST_F(CombatViewsTest, AKilledEnemyExplodesAndSinksForASecondThenLeavesNothingBehind) {
  auto enemy = MakeEntity<EnemyModel>(clock, engine::Vector2{0.0f, 2.0f}, 0.0f);
  ASSERT_EQ(Count<EnemyView>(), 1u);
  EnemyView* view = Scene().FindComponent<EnemyView>(true);
  ASSERT_NE(view->DeathAnimationObject.Get(), nullptr);
  EXPECT_FALSE(view->DeathAnimationObject.Get()->ActiveSelf());
  const float startY = view->Object().GetTransform().Position().y;

  enemy->Lives()->Kill(nullptr);
  EXPECT_TRUE(enemy->IsDestroyed());
  EXPECT_TRUE(view->IsDying());
  EXPECT_FALSE(view->LivingSprite.Get()->Enabled());
  EXPECT_TRUE(view->DeathAnimationObject.Get()->ActiveSelf());
  // Half a second, so the sink is halfway and has moved the view down by 0.1.
  Frames(30);
  ASSERT_EQ(Count<EnemyView>(), 1u) << "still sinking";
  EXPECT_NEAR(view->Object().GetTransform().Position().y, startY - 0.1f, 0.01f);
  EXPECT_FALSE(view->DeathAnimationObject.Get()->ActiveSelf()) << "the 0.4 s flipbook is over";
  // 62 frames since the kill, just over the one second the sink takes.
  Frames(32);
  EXPECT_EQ(Count<EnemyView>(), 0u);
  EXPECT_EQ(Count<Collider2D>(), 0u);
  EXPECT_EQ(engine::tween::TweenRunner::Of(app).ActiveCount(), 0u);
}

TEST_F(CombatViewsTest, AWaveOf200DestroyedInOneFrameLeavesNoViewColliderTweenOrListener) {
  OwnedEntities<EnemyModel> wave;
  // Ten rows of 20: x runs from -2.5 to 2.25 and y from 0 to 4.5.
  for (int i = 0; i < 200; ++i) {
    wave.Hold(MakeEntity<EnemyModel>(clock,
                                     engine::Vector2{static_cast<float>(i % 20) * 0.25f - 2.5f,
                                                     static_cast<float>(i / 20) * 0.5f},
                                     EnemyModel::ENEMY_SPEED));
  }
  Frames(1);
  ASSERT_EQ(Count<EnemyView>(), 200u);
  ASSERT_EQ(clock->FrameTickListenerCount(), 200u);
  // Half die of a hit (explosion and sink), half are destroyed by their owner.
  int index = 0;
  // The pointers are gathered first because each kill or destroy takes an enemy out of the wave,
  // which must not happen while ForEach walks it.
  std::vector<EnemyModel*> doomed;
  wave.ForEach([&](EnemyModel& e) { doomed.push_back(&e); });
  for (EnemyModel* e : doomed) {
    if (index++ % 2 == 0) {
      e->Lives()->Damage(1, nullptr);
    } else {
      DestroyNow(*e);
    }
  }
  EXPECT_EQ(wave.Count(), 0u);
  // Killed enemies stop listening to the clock at once, although their views are still to sink for
  // a second.
  EXPECT_EQ(clock->FrameTickListenerCount(), 0u);
  Frames(1);
  EXPECT_EQ(Count<EnemyView>(), 100u) << "the killed ones are sinking";
  // 63 frames since the kills in all, enough for every sink to end.
  Frames(62);
  EXPECT_EQ(Count<EnemyView>(), 0u);
  EXPECT_EQ(Count<Collider2D>(), 0u);
  EXPECT_EQ(engine::tween::TweenRunner::Of(app).ActiveCount(), 0u);
  EXPECT_EQ(EntityTracker::Instance().Count(), 0u);
}

TEST_F(CombatViewsTest, TheShipShowsItsSkinAndItsGunColoursTheProjectiles) {
  PlayerModel::Settings settings;
  settings.StartPosition = {0, -2.5f};
  auto player = MakeEntity<PlayerModel>("skin_c", clock, settings);
  PlayerView* view = Scene().FindComponent<PlayerView>(true);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->PlayerBody.Get()->Picture()->Path(), "Sprites/Skins/skin_c_body");
  GunView* gunView = view->GunViewRef.Get();
  ASSERT_NE(gunView, nullptr);
  // The gun's view sits inside the ship's view but is linked to the player's own gun, not to a
  // second model.
  EXPECT_EQ(MVCUtil::GetModel<GunModel>(*gunView), player->Gun());
  EXPECT_EQ(gunView->GunSprite.Get()->Picture()->Path(), "Sprites/Skins/skin_c_gun");

  player->SetSkin("skin_a");
  EXPECT_EQ(view->PlayerBody.Get()->Picture()->Path(), "Sprites/Skins/skin_a_body");
  player->Gun()->BulletsHolder()->AddBullets(1);
  ASSERT_TRUE(player->Gun()->Shoot());
  auto* projectile = Scene().FindComponent<ProjectileView>(true);
  ASSERT_NE(projectile, nullptr);
  const engine::Color orange{1.0f, 0.6f, 0.2f, 1.0f};
  EXPECT_EQ(projectile->ProjectileRenderer.Get()->GetColor(), orange);
  EXPECT_EQ(projectile->Trail.Get()->StartColor(), orange);
  // The trail's end colour is the start colour with all four channels doubled, so values above 1
  // are kept and not clamped.
  EXPECT_EQ(projectile->Trail.Get()->EndColor(), (engine::Color{2.0f, 1.2f, 0.4f, 2.0f}));

  // The barrel kicks back on the shot and is at rest again within the kick's time, also when
  // a second shot comes while the first kick runs.
  auto& barrel = gunView->GunSprite.Get()->Object().GetTransform();
  // Read after the shot but before a frame has run, while the barrel is still where it belongs.
  const engine::Vector3 rest = barrel.LocalPosition();
  Frames(2);
  EXPECT_LT(barrel.LocalPosition().y, rest.y);
  // Fired while the barrel is displaced. A kick that took this position as its place of rest would
  // leave the barrel lower after each quick shot.
  player->Gun()->BulletsHolder()->AddBullets(1);
  ASSERT_TRUE(player->Gun()->Shoot());
  // The cast drops a part of a frame; the two extra frames make up for it and let the kick finish.
  Frames(static_cast<int>(GunView::RECOIL_SECONDS * 60) + 2);
  EXPECT_FLOAT_EQ(barrel.LocalPosition().y, rest.y);

  DestroyNow(*player);
  Frames(1);
  EXPECT_EQ(Count<PlayerView>(), 0u);
  EXPECT_EQ(Count<GunView>(), 0u);
  EXPECT_EQ(Count<ProjectileView>(), 0u) << "the gun's projectiles go with it";
}

TEST_F(CombatViewsTest, ViewsAndModelsMayEachGoFirst) {
  auto enemy = MakeEntity<EnemyModel>(clock, engine::Vector2{0.0f, 1.0f}, 1.0f);
  PlayerModel::Settings settings;
  auto player = MakeEntity<PlayerModel>("skin_default", clock, settings);
  Frames(3);
  // The scene goes first: the models live on and keep running without views.
  app.LoadScene("Empty");
  Frames(2);
  EXPECT_FALSE(enemy->IsDestroyed());
  // The TimekeeperView went with the scene, so the clock is ticked by hand to show that the enemy
  // can still move with no view to follow it.
  clock->FrameTick(1.0f / 60.0f);
  // With no view there is nobody to play the death, and the model must still end.
  enemy->Lives()->Kill(nullptr);
  EXPECT_TRUE(enemy->IsDestroyed());
  DestroyNow(*player);
}

TEST_F(CombatViewsTest, TheHitTargetGlidesToItsPlaceAndShowsItsColour) {
  auto target = MakeEntity<HitTargetModel>();
  auto* view = Scene().FindComponent<HitTargetView>(true);
  ASSERT_NE(view, nullptr);
  // The view moves itself towards the model's place; copying the model's transform would make it
  // jump there and undo the glide.
  EXPECT_TRUE(view->IgnoreModelTransform);
  target->GetModelTransform()->SetPos({0, 2.0f, 0});
  Frames(1);
  Frames(17);  // about half of the 0.6 s: ease-out is past the middle
  // 18 frames are 0.3 s. A steady glide from 0 to 2 would be at 1.0 here, so a value above 1.2
  // shows the ease-out.
  const float halfway = view->Object().GetTransform().Position().y;
  EXPECT_GT(halfway, 1.2f);
  EXPECT_LT(halfway, 2.0f);
  // 43 frames in all, about 0.72 s, which is past the end of the glide.
  Frames(25);
  EXPECT_NEAR(view->Object().GetTransform().Position().y, 2.0f, 1e-4);

  const engine::Color red{1.0f, 82.0f / 255.0f, 82.0f / 255.0f, 1.0f};
  target->SetColor(red);
  EXPECT_EQ(view->FuseColorRenderer.Get()->GetColor(), red);
  // On a plain white picture the tint appears as exactly the colour that was set.
  EXPECT_EQ(view->FuseColorRenderer.Get()->Picture(),
            engine::render::PictureLibrary::Of(app).White());
  DestroyNow(*target);
  Frames(1);
  EXPECT_EQ(Count<HitTargetView>(), 0u);
}

}  // namespace
}  // namespace sumfire

namespace sumfire {
namespace {

// The gun keeps ended projectiles for later shots, so the view must follow its model through
// hiding and showing again instead of being made anew.
TEST_F(CombatViewsTest, ARetiredProjectilesViewHidesUntilItIsFiredAgain) {
  PlayerModel::Settings settings;
  auto player = MakeEntity<PlayerModel>("skin_default", clock, settings);
  const auto& gun = player->Gun();
  gun->BulletsHolder()->AddBullets(2);
  auto target = MakeEntity<HitTargetModel>();
  target->GetModelTransform()->SetPos({3.0f, 3.0f, 0});  // out of the ship's way
  Frames(1);
  ASSERT_TRUE(gun->Shoot());
  auto* view = Scene().FindComponent<ProjectileView>(true);
  ASSERT_NE(view, nullptr);
  auto projectile = std::dynamic_pointer_cast<ProjectileModel>(view->SelfModel());
  ASSERT_TRUE(projectile);
  // Stopped by the target: retired, its view switched off (no drawing, no contacts).
  projectile->Collide(*target);
  EXPECT_TRUE(projectile->IsRetired());
  EXPECT_FALSE(view->Object().ActiveSelf());
  Frames(2);
  ASSERT_TRUE(gun->Shoot());
  EXPECT_TRUE(projectile->IsInFlight());
  EXPECT_TRUE(view->Object().ActiveSelf());
  EXPECT_EQ(Count<ProjectileView>(), 1u) << "no second view for the recycled projectile";
  // Checked before any frame runs: the view has to be at the gun as soon as it is switched on, or
  // it would show for a moment where the last flight ended.
  EXPECT_NEAR(view->Object().GetTransform().Position().y, gun->GetModelTransform()->Position().y,
              1e-5);
  DestroyNow(*target);
  DestroyNow(*player);
  Frames(1);
  EXPECT_EQ(Count<ProjectileView>(), 0u);
}

}  // namespace
}  // namespace sumfire

namespace sumfire {
namespace {

TEST(CombatPreviewScene, TheShipFightsTheWaveAndARoundStartsAgainAfterAnEnemyGetsThrough) {
  testing::SceneRun run(&RegisterCombatPreviewScene, kCombatPreviewScene);
  auto* preview = run.Find<CombatPreview>();
  ASSERT_NE(preview, nullptr);
  auto* bar = run.Find<BulletSlotsUIView>();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->SlotDisplays().size(), 5u);
  // Twenty seconds of play. The shared random source is seeded by SceneRun, so the same fight
  // comes out in each run.
  run.Frames(60 * 20);
  EXPECT_GT(preview->Kills(), 5);
  EXPECT_TRUE(preview->Player()->Lives()->IsAlive());
  // An enemy that slipped below the ship takes its life; the round starts again 2 s later.
  auto enemy = preview->Spawner()->Spawn(0.0f);
  enemy->GetModelTransform()->SetPos({2.0f, -3.0f, 0});
  run.Frames(1);
  EXPECT_FALSE(preview->Player()->Lives()->IsAlive());
  // Three seconds leave room for the two-second wait; Rounds counts the first round as 1, so the
  // restart makes it 2.
  run.Frames(60 * 3);
  EXPECT_EQ(preview->Rounds(), 2);
  EXPECT_TRUE(preview->Player()->Lives()->IsAlive());
}

}  // namespace
}  // namespace sumfire

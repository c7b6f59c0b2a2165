/*
 * Drives ships, guns, enemies and projectiles on a shared clock and checks what frames, collisions
 * and setters do to them. Tick moves time forward a frame at a time, and events subscribed in a
 * test write into local counters or an order string, so the sequence of effects can be compared as
 * text. A ship shoots only when its gun holds bullets, so the targeting tests load bullets before
 * they expect a target. Expected numbers rest on 60 frames per second: a ship speed of 6 gives 0.1
 * units per frame.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "audio/audio_req_comp.hpp"
#include "combat_test_support.hpp"
#include "gameplay/combat/bullets_holder_comp.hpp"
#include "gameplay/combat/combat_globals.hpp"
#include "gameplay/combat/enemy_model.hpp"
#include "gameplay/combat/gun_model.hpp"
#include "gameplay/combat/lives_comp.hpp"
#include "gameplay/combat/player_model.hpp"
#include "gameplay/combat/projectile_model.hpp"
#include "scenes/overlay_color_manager.hpp"

namespace sumfire {
namespace {

struct PlayerTest : testing::CombatFixture {
  // SetUpModel runs after the entity exists, so tests get a ship that is ready to tick. With no
  // argument the default settings apply, enough where the start position does not matter.
  std::shared_ptr<PlayerModel> MakePlayer(PlayerModel::Settings settings = {}) {
    auto player = MakeEntity<PlayerModel>("default", clock, settings);
    SetUpModel(*player);
    return player;
  }
  // A still enemy (speed 0) so that only the ship moves.
  std::shared_ptr<EnemyModel> MakeEnemy(float x, float y, float speed = 0.0f) {
    return MakeEntity<EnemyModel>(clock, engine::Vector2{x, y}, speed);
  }
};

TEST_F(PlayerTest, CreationPlacesTheShipAndTagsItsGun) {
  struct Case {
    PlayerModel::Settings settings;
    float gunY, fireY, scaleY;
    std::vector<std::string> gunTags;
  };
  // The gun sits 0.6 ahead of the ship in its facing direction: -2.5 + 0.6 = -1.9 upright, 3.0 -
  // 0.6 = 2.4 inverted. The second flag gives the gun its MathToBulletsManager tag, the third its
  // BulletSlotsUIModel tag, in that order.
  const std::vector<Case> cases = {
      {{false, false, false, {0, -2.5f}}, -1.9f, 1.0f, 1.0f, {}},
      {{false, true, true, {0, -2.5f}},
       -1.9f,
       1.0f,
       1.0f,
       {"MathToBulletsManager", "BulletSlotsUIModel"}},
      {{true, true, false, {0, 3.0f}}, 2.4f, -1.0f, -1.0f, {"MathToBulletsManager"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "inverted " << c.settings.Inverted << " gun tags " << c.gunTags.size());
    auto player = MakePlayer(c.settings);
    EXPECT_FLOAT_EQ(player->Range(), 5.5f);
    EXPECT_FLOAT_EQ(player->DesiredSpeed(), 6.0f);
    EXPECT_EQ(player->Lives()->Amount(), 1);
    EXPECT_TRUE(player->HasComponent<OverlayColorReqComp>(true));
    EXPECT_FLOAT_EQ(player->GetModelTransform()->Scale().y, c.scaleY);
    EXPECT_NEAR(player->Gun()->GetModelTransform()->Position().y, c.gunY, 1e-5);
    EXPECT_FLOAT_EQ(player->Gun()->FireDirection().y, c.fireY);
    EXPECT_FLOAT_EQ(player->Gun()->ProjectileVelocity(), 30.0f);
    EXPECT_EQ(player->Gun()->GetModelTags()->GetTags(), c.gunTags);
    // The local player pointer still holds the ship here, so the gun can only expire if destroying
    // the ship makes it let go of the gun at once, not later in its destructor.
    std::weak_ptr<GunModel> gun = player->Gun();
    DestroyNow(*player);
    EXPECT_TRUE(gun.expired());
  }
}

TEST_F(PlayerTest, RegisteringForTheBarTogglesTheGunTagAndSkinsReachTheGun) {
  auto player = MakePlayer();
  player->SetRegisteredForUI(true);
  EXPECT_TRUE(player->Gun()->GetModelTags()->HasTag(CombatTags::BULLET_SLOTS_UI));
  player->SetRegisteredForUI(false);
  EXPECT_FALSE(player->Gun()->GetModelTags()->HasTag(CombatTags::BULLET_SLOTS_UI));
  // Both handlers append to one string, which proves that the gun has its new skin before
  // listeners of the ship hear of the change.
  std::string order;
  auto onSkinChanged = player->Gun()->SkinChangedEvent().Subscribe(
      [&](const std::string& id) { order += "gun:" + id + "|"; });
  auto onSkinChanged2 = player->SkinChangedEvent().Subscribe(
      [&](const std::string& id) { order += "ship:" + id + "|"; });
  player->SetSkin("red");
  EXPECT_EQ(order, "gun:red|ship:red|");
  EXPECT_EQ(player->Gun()->SkinID(), "red");
}

TEST_F(PlayerTest, SlidesUnderItsTargetAtItsSpeedAndFiresWhenLinedUp) {
  auto player = MakePlayer({false, false, false, {-1.0f, -2.5f}});
  auto enemy = MakeEnemy(2.0f, 1.0f);
  player->Gun()->BulletsHolder()->AddBullets(1);
  // -1 means no shot yet. The handler cannot know the frame, so it writes 0 and the loop replaces
  // that with the current frame number, which also ends the loop.
  int firedOnFrame = -1;
  auto onProjectileFired = player->Gun()->ProjectileFiredEvent().Subscribe(
      [&](const std::shared_ptr<ProjectileModel>&) { firedOnFrame = 0; });
  // 0.1 per frame: after 29 frames the distance is 0.1 (< 0.15) before the 30th move.
  for (int frame = 1; frame <= 40 && firedOnFrame < 0; ++frame) {
    Tick();
    if (firedOnFrame == 0) firedOnFrame = frame;
    if (frame <= 29) {
      EXPECT_NEAR(player->GetModelTransform()->Position().x, -1.0f + 0.1f * frame, 1e-4);
    }
  }
  EXPECT_EQ(firedOnFrame, 30);
  // The ship finishes its step in the frame of the shot: it fires from 0.1 away and still ends
  // exactly under the enemy.
  EXPECT_NEAR(player->GetModelTransform()->Position().x, 2.0f, 1e-4);
  EXPECT_EQ(player->Gun()->BulletsHolder()->BulletAmount(), 0);
}

TEST_F(PlayerTest, AimsAtTheNearestLivingTargetInRangeAndDriftsHomeWithoutOne) {
  auto player = MakePlayer({false, false, false, {0.0f, -2.5f}});
  auto far = MakeEnemy(-3.0f, 3.5f);  // 6 above: out of range
  auto near = MakeEnemy(2.0f, 1.0f);  // 3.5 above
  Tick();
  EXPECT_EQ(player->CurrentTarget(), nullptr) << "no bullet, no target";

  player->Gun()->BulletsHolder()->AddBullets(5);
  Tick();
  EXPECT_EQ(player->CurrentTarget(), near);
  DestroyNow(*near);
  Tick();
  EXPECT_EQ(player->CurrentTarget(), nullptr) << "6 units above is beyond the range of 5.5";
  // Now 2.9 + 2.5 = 5.4 above, inside 5.5. The enemy is also 3 to the side, a straight distance of
  // about 6.2, so range is measured by height alone.
  far->GetModelTransform()->SetPosY(2.9f);
  Tick();
  EXPECT_EQ(player->CurrentTarget(), far);

  // An enemy without lives stops being a target even though it has not been destroyed. With
  // nothing to aim at, the ship takes one step of 0.1 from 1.0 towards 0.
  far->Lives()->SetLifeTo(0);
  player->GetModelTransform()->SetPosX(1.0f);
  Tick();
  EXPECT_EQ(player->CurrentTarget(), nullptr);
  EXPECT_NEAR(player->GetModelTransform()->Position().x, 0.9f, 1e-5) << "drifts back to the centre";
}

TEST_F(PlayerTest, TurnsToTheNextTargetWhileTheFirstShotIsOnItsWay) {
  auto player = MakePlayer({false, false, false, {0.0f, -2.5f}});
  // Both enemies lie within 0.15 of the ship's x, so no sliding is needed and the first tick
  // already fires. The first is 2.5 above and the second 3.7, so the first is chosen.
  auto first = MakeEnemy(0.05f, 0.0f);
  auto second = MakeEnemy(0.1f, 1.2f);
  player->Gun()->BulletsHolder()->AddBullets(5);
  Tick();
  EXPECT_EQ(player->CurrentTarget(), first);
  ASSERT_EQ(player->ShotList().size(), 1u);
  Tick();
  EXPECT_EQ(player->CurrentTarget(), second) << "the first is waiting in the shot list";
  // After a second without effect the first becomes a target again.
  DestroyNow(*second);
  // With the two ticks before, this reaches frame 60, 59 frames after the shot on frame 1 and so
  // just under a second. Three more frames pass the limit.
  Tick(58);
  EXPECT_EQ(player->ShotList().size(), 1u);
  Tick(3);
  EXPECT_EQ(player->CurrentTarget(), first);
}

TEST_F(PlayerTest, AnInvertedShipFiresDownwardsFromBelowItself) {
  auto player = MakePlayer({true, false, false, {0.0f, 3.0f}});
  auto enemy = MakeEnemy(0.0f, 0.0f);
  player->Gun()->BulletsHolder()->AddBullets(1);
  std::shared_ptr<ProjectileModel> fired;
  auto onProjectileFired2 = player->Gun()->ProjectileFiredEvent().Subscribe(
      [&](const std::shared_ptr<ProjectileModel>& p) { fired = p; });
  Tick();
  ASSERT_NE(fired, nullptr);
  // This is the gun's own height, so the projectile has not moved yet in the frame that fired it;
  // one step at 30 per second would have put it 0.5 lower.
  EXPECT_NEAR(fired->GetModelTransform()->Position().y, 2.4f, 1e-5);
  EXPECT_LT(fired->Velocity().y, 0.0f);
}

TEST_F(PlayerTest, AnEnemyReachingTheShipTakesOneLifeAndExplodesAndPausingFreezesIt) {
  auto player = MakePlayer({false, false, false, {0.0f, -2.5f}});
  player->Lives()->Init(3);
  std::string order;
  auto onDamaged =
      player->Lives()->DamagedEvent().Subscribe([&](LivesComp*, int amount, BaseModel* origin) {
        order +=
            "ship-" + std::to_string(amount) + (dynamic_cast<EnemyModel*>(origin) ? "|" : "?|");
      });
  // Sinking 2.5 per second from one unit above the top (5): (5 + 1 + 2.5) / 2.5 = 3.4 s.
  auto enemy = MakeEnemy(3.0f, 6.0f, EnemyModel::ENEMY_SPEED);
  auto onKilled = enemy->KilledEvent().Subscribe([&] { order += "killed|"; });
  int enemyLivesEvents = 0;
  auto onEnemyDamaged = enemy->Lives()->DamagedEvent().Subscribe(
      [&](LivesComp*, int, BaseModel*) { ++enemyLivesEvents; });
  // After 203 frames the enemy is at 6 - 203 * 2.5 / 60, about -2.46, still just above the ship at
  // -2.5. It comes down at x 3 while the ship stays at 0, so height decides the crash, not x.
  Tick(203);
  EXPECT_EQ(order, "");
  clock->SetPaused(true);
  Tick(100);
  clock->SetPaused(false);
  Tick(2);
  EXPECT_EQ(order, "ship-1|killed|");
  EXPECT_EQ(player->Lives()->Amount(), 2) << "one enemy, one life";
  EXPECT_TRUE(enemy->IsDestroyed());
  EXPECT_TRUE(enemy->ReachedShip());
  EXPECT_EQ(enemyLivesEvents, 0) << "a crash is not a hit";

  // On a ship with no lives left the crash takes nothing and raises nothing.
  player->Lives()->SetLifeTo(0);
  // It starts below the ship's height of -2.5, so the first tick counts as a crash although its
  // speed is 0.
  auto second = MakeEnemy(0.0f, -3.0f);
  Tick();
  EXPECT_TRUE(second->IsDestroyed());
  EXPECT_EQ(order, "ship-1|killed|");
}

TEST_F(PlayerTest, AnEnemyHitTwiceInOneFrameDiesOnceWithItsSound) {
  auto enemy = MakeEnemy(0.0f, 0.0f);
  int killed = 0;
  std::vector<std::string> sounds;
  std::string order;
  auto onDamaged =
      enemy->Lives()->DamagedEvent().Subscribe([&](LivesComp*, int amount, BaseModel*) {
        order += "damaged" + std::to_string(amount) + "|";
      });
  auto onKilled = enemy->KilledEvent().Subscribe([&] {
    ++killed;
    order += "killed|";
  });
  auto onDestroyed = enemy->DestroyEvent().Subscribe([&](BaseModel*) { order += "destroyed|"; });
  auto audio = enemy->GetComponent<AudioReqComp>();
  auto onPlaySoloAudio = audio->PlaySoloAudioEvent().Subscribe(
      [&](const std::string& path, int station, float, float pitch) {
        sounds.push_back(path + "@" + std::to_string(station));
        order += "sound|";
        EXPECT_GE(pitch, 0.85f);
        EXPECT_LE(pitch, 1.25f);
      });
  auto a = MakeEntity<ProjectileModel>(clock, 1, std::vector<std::string>{});
  auto b = MakeEntity<ProjectileModel>(clock, 1, std::vector<std::string>{});
  // The first hit takes the enemy's life and runs the whole death sequence inside the call. The
  // second finds it dead already and must add no kill, sound or damage event.
  a->Collide(*enemy);
  b->Collide(*enemy);
  EXPECT_EQ(killed, 1);
  EXPECT_EQ(sounds, (std::vector<std::string>{"Explosion1@1"}));
  EXPECT_EQ(order, "killed|sound|destroyed|damaged1|") << "the enemy's own damage handler, "
                                                          "subscribed at creation, runs first";
  EXPECT_TRUE(enemy->IsDestroyed());
  EXPECT_FALSE(a->IsDestroyed()) << "enemies let projectiles through";
  // The dead enemy has left the clock, and the two projectiles, which were never fired, do not
  // listen to it either.
  EXPECT_EQ(clock->FrameTickListenerCount(), 0u);
}

}  // namespace
}  // namespace sumfire

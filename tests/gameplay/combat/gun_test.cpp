/*
 * Tests guns and projectiles as models only, on a clock ticked by hand. A shot takes a bullet from
 * the holder, plays a sound and sends a projectile off with the gun's position, velocity and tags;
 * from then on the clock moves and ages it. A projectile made on its own is destroyed at its end,
 * whereas one fired by a gun is retired and kept for a later shot. The clock's listener count is
 * used to show that nothing goes on ticking afterwards.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "audio/audio_req_comp.hpp"
#include "combat_test_support.hpp"
#include "gameplay/combat/bullets_holder_comp.hpp"
#include "gameplay/combat/combat_globals.hpp"
#include "gameplay/combat/gun_model.hpp"
#include "gameplay/combat/lives_comp.hpp"
#include "gameplay/combat/projectile_model.hpp"

namespace sumfire {
namespace {

using GunTest = testing::CombatFixture;

// Registration is put off until tags and lives are in place, so whoever hears of the new entity
// finds it complete. It starts with 3 lives so that one hit shows as 2 without killing it.
struct Target : EntityModel {
  explicit Target(std::vector<std::string> tags, bool withLives = true)
      : EntityModel(DeferRegistration{}, {0, 0, 0}) {
    for (const auto& tag : tags) GetModelTags()->AddTag(tag);
    if (withLives) AddComponent<LivesComp>()->Init(3);
    RegisterSelfAsEntity();
  }
};

TEST_F(GunTest, ShootingUsesABulletAndLaunchesATaggedProjectileFromTheGun) {
  auto gun = MakeEntity<GunModel>("default", clock, engine::Vector2{0, 1}, 30.0f);
  gun->GetModelTags()->AddTag("MathToBulletsManager");
  // Away from the origin, so that a projectile starting at a default position would be noticed.
  gun->GetModelTransform()->SetPos({1.5f, -2.0f, 0});
  std::vector<std::string> sounds;
  auto onPlaySoloAudio = gun->GetComponent<AudioReqComp>()->PlaySoloAudioEvent().Subscribe(
      [&](const std::string& path, int station, float volume, float pitch) {
        sounds.push_back(path + "@" + std::to_string(station));
        EXPECT_FLOAT_EQ(volume, 1.0f);
        // The pitch may differ from shot to shot, so only its range is checked.
        EXPECT_GE(pitch, 0.85f);
        EXPECT_LE(pitch, 1.2f);
      });
  std::shared_ptr<ProjectileModel> fired;
  auto onProjectileFired = gun->ProjectileFiredEvent().Subscribe(
      [&](const std::shared_ptr<ProjectileModel>& p) { fired = p; });

  // An empty gun refuses: no projectile, no event and no sound.
  EXPECT_FALSE(gun->Shoot());
  EXPECT_EQ(fired, nullptr);
  EXPECT_TRUE(sounds.empty());

  gun->BulletsHolder()->AddBullets(2);
  ASSERT_TRUE(gun->Shoot());
  ASSERT_NE(fired, nullptr);
  EXPECT_EQ(gun->BulletsHolder()->BulletAmount(), 1);
  EXPECT_EQ(sounds, (std::vector<std::string>{"PassSpaceNoise@1"}));
  // The projectile's own tag comes first, then those of the gun.
  EXPECT_EQ(fired->GetModelTags()->GetTags(),
            (std::vector<std::string>{"projectile", "MathToBulletsManager"}));
  EXPECT_EQ(fired->Damage(), 1);
  EXPECT_TRUE(fired->TagsToHit().empty());
  EXPECT_EQ(fired->GetModelTransform()->Position(), (engine::Vector3{1.5f, -2.0f, 0}));
  EXPECT_EQ(fired->Velocity(), (engine::Vector2{0, 30}));
  EXPECT_EQ(gun->ProjectilesInFlight(), 1u);

  // 0.6 s at 30 units per second is 18 units, from -2 to 16, well within the projectile's
  // lifetime.
  Tick(6, 0.1f);
  EXPECT_NEAR(fired->GetModelTransform()->Position().y, 16.0f, 1e-3);
  EXPECT_FALSE(fired->IsDestroyed());
}

TEST_F(GunTest, ProjectileLivesTwoSecondsOfGameTimeAndLaunchesOnce) {
  auto projectile = MakeEntity<ProjectileModel>(clock, 1, std::vector<std::string>{});
  // A zero velocity does not count as a launch, so the next call can still set the course. After
  // that a further launch is ignored, and the clock keeps a single listener.
  projectile->Launch({0, 0});
  EXPECT_FALSE(projectile->IsLaunched());
  projectile->Launch({0, 2});
  projectile->Launch({5, 5});
  EXPECT_EQ(projectile->Velocity(), (engine::Vector2{0, 2}));
  EXPECT_EQ(clock->FrameTickListenerCount(), 1u);

  clock->TimeScale = 0.5f;
  // Three ticks of 1 s at half speed; at 2 units per second that is 3 units.
  Tick(3, 1.0f);  // 1.5 s of game time
  EXPECT_FALSE(projectile->IsDestroyed());
  EXPECT_NEAR(projectile->GetModelTransform()->Position().y, 3.0f, 1e-4);
  // Ten seconds of pause add nothing to its age.
  clock->SetPaused(true);
  Tick(10, 1.0f);
  EXPECT_FALSE(projectile->IsDestroyed());
  clock->SetPaused(false);
  // The time scale is still one half, so this tick adds 0.5 s and brings the age to exactly 2 s,
  // which is enough to end it.
  Tick(1, 1.0f);
  EXPECT_TRUE(projectile->IsDestroyed());
  EXPECT_EQ(clock->FrameTickListenerCount(), 0u);
}

TEST_F(GunTest, CollisionDamagesByTagsAndOnlyDestroyersStopTheProjectile) {
  struct Case {
    std::vector<std::string> tagsToHit;
    std::vector<std::string> targetTags;
    bool withLives;
    int livesAfter;
    bool projectileStopped;
  };
  // An empty list of tags to hit damages any target; otherwise the target must share a tag, so
  // user1 leaves user2 at 3 lives. Stopping is decided apart from damage, by the
  // projectileDestroyer tag alone, even on a target without lives, which is written as -1.
  const std::vector<Case> cases = {
      {{}, {"enemy"}, true, 2, false},
      {{}, {"projectileDestroyer"}, true, 2, true},
      {{"user1"}, {"user2"}, true, 3, false},
      {{"user1"}, {"user1", "projectileDestroyer"}, true, 2, true},
      {{}, {"projectileDestroyer"}, false, -1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "target tags " << c.targetTags.size() << " first " << c.targetTags.front());
    auto target = MakeEntity<Target>(c.targetTags, c.withLives);
    auto projectile = MakeEntity<ProjectileModel>(clock, 1, c.tagsToHit);
    // The projectile was never launched; a collision counts all the same, unlike one with a
    // retired projectile.
    projectile->Collide(*target);
    auto lives = target->GetComponent<LivesComp>();
    EXPECT_EQ(lives ? lives->Amount() : -1, c.livesAfter);
    EXPECT_EQ(projectile->IsDestroyed(), c.projectileStopped);
    DestroyNow(*target);
    DestroyNow(*projectile);
  }
}

TEST_F(GunTest, DestroyingTheGunDestroysItsProjectilesInFlight) {
  auto gun = MakeEntity<GunModel>("default", clock, engine::Vector2{0, 1}, 30.0f);
  gun->BulletsHolder()->AddBullets(3);
  // Weak pointers, so the test itself keeps no projectile alive and can see that they are really
  // freed.
  std::vector<std::weak_ptr<ProjectileModel>> fired;
  auto onProjectileFired2 = gun->ProjectileFiredEvent().Subscribe(
      [&](const std::shared_ptr<ProjectileModel>& p) { fired.push_back(p); });
  ASSERT_TRUE(gun->Shoot());
  ASSERT_TRUE(gun->Shoot());
  // 200 frames are about 3.3 s, more than the two seconds a projectile lasts.
  Tick(200);  // the first two run out of time
  EXPECT_EQ(gun->ProjectilesInFlight(), 0u);
  ASSERT_TRUE(gun->Shoot());
  EXPECT_EQ(gun->ProjectilesInFlight(), 1u);
  DestroyNow(*gun);
  EXPECT_FALSE(gun->Shoot());
  for (const auto& weak : fired) EXPECT_TRUE(weak.expired());
  EXPECT_EQ(clock->FrameTickListenerCount(), 0u);
}

}  // namespace
}  // namespace sumfire

namespace sumfire {
namespace {

TEST_F(GunTest, AnEndedProjectileIsFiredAgainWithTheGunsCurrentTags) {
  auto gun = MakeEntity<GunModel>("default", clock, engine::Vector2{0, 1}, 30.0f);
  gun->GetModelTags()->AddTag("user1");
  gun->GetModelTags()->AddTag("BulletSlotsUIModel");
  gun->BulletsHolder()->AddBullets(5);
  // Plain pointers are enough to compare identity, because the gun keeps its projectiles until it
  // is destroyed.
  std::vector<ProjectileModel*> fired;
  auto onFired = gun->ProjectileFiredEvent().Subscribe(
      [&](const std::shared_ptr<ProjectileModel>& p) { fired.push_back(p.get()); });
  ASSERT_TRUE(gun->Shoot());
  ProjectileModel* first = fired.back();
  int retired = 0;
  int launched = 0;
  auto onRetired = first->RetiredEvent().Subscribe([&](ProjectileModel*) { ++retired; });
  // Subscribed after the first launch, so the count of 1 further down stands for the second launch
  // only.
  auto onLaunched = first->LaunchedEvent().Subscribe([&](ProjectileModel*) { ++launched; });
  // 121 frames are just over 2 s.
  Tick(121);  // past its two seconds
  EXPECT_EQ(retired, 1);
  EXPECT_TRUE(first->IsRetired());
  EXPECT_FALSE(first->IsDestroyed());
  EXPECT_EQ(gun->ProjectilesInFlight(), 0u);
  auto target = MakeEntity<Target>(std::vector<std::string>{"enemy"});
  first->Collide(*target);
  EXPECT_EQ(target->GetComponent<LivesComp>()->Amount(), 3)
      << "a retired projectile touches nothing";

  gun->GetModelTags()->RemoveTag("BulletSlotsUIModel");
  gun->GetModelTransform()->SetPos({2.0f, 1.0f, 0});
  ASSERT_TRUE(gun->Shoot());
  EXPECT_EQ(fired.back(), first) << "the pool gives the ended projectile back";
  EXPECT_EQ(launched, 1);
  EXPECT_TRUE(first->IsInFlight());
  EXPECT_FLOAT_EQ(first->LifeTime(), 0.0f);
  EXPECT_EQ(first->GetModelTransform()->Position(), (engine::Vector3{2.0f, 1.0f, 0}));
  // The tags are set afresh at each launch. If the gun's tags were merely added, the one removed
  // from the gun would still be on the reused projectile.
  EXPECT_EQ(first->GetModelTags()->GetTags(), (std::vector<std::string>{"projectile", "user1"}));
  // The only pooled projectile is in flight again, so this shot has to make a second one.
  ASSERT_TRUE(gun->Shoot());
  EXPECT_NE(fired.back(), first) << "a projectile in flight is not taken";
  EXPECT_EQ(gun->ProjectilesOwned(), 2u);
  EXPECT_EQ(clock->FrameTickListenerCount(), 2u) << "a relaunch subscribes nothing anew";
  DestroyNow(*target);
  DestroyNow(*gun);
  EXPECT_EQ(clock->FrameTickListenerCount(), 0u);
}

}  // namespace
}  // namespace sumfire

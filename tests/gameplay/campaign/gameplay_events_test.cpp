// The wave, its kills progressor and the tutorial intro on a small level, stepped through the
// frame clock.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "gameplay/campaign/challenger_event.hpp"
#include "gameplay/campaign/intro_gameplay_event.hpp"
#include "gameplay/campaign/kills_progressor.hpp"
#include "gameplay/campaign/power_up_selection_event.hpp"
#include "gameplay/campaign/spawn_mobs_event.hpp"
#include "gameplay/combat/enemy_model.hpp"
#include "gameplay/combat/hit_target_model.hpp"
#include "gameplay/combat/lives_comp.hpp"
#include "level_test_support.hpp"

namespace {

using namespace sumfire;
using campaign_test::LevelFixture;
using gameplay::IntroGameplayEvent;
using gameplay::KillsProgressor;
using gameplay::SpawnData;
using gameplay::SpawnMobsEvent;
using gameplay::SpawnMobsEventData;

// Each entry reads as enemy count, seconds after each enemy, and speed: {3, 2.5f, 2.0f} is three
// enemies 2.5 s apart at speed 2.
std::shared_ptr<SpawnMobsEventData> Wave(std::vector<SpawnData> entries) {
  return std::make_shared<SpawnMobsEventData>(std::move(entries));
}

// Records the ids of the events that the timeline reports as ended, in order, so a test can see
// both that a wave ended and that it did so once.
struct WaveTest : LevelFixture {
  std::vector<std::string> ended;
  engine::Subscription endedSubscription;
  void SetUp() override {
    // The base SetUp has to run first, because the subscription below needs its timeline.
    LevelFixture::SetUp();
    endedSubscription = line->TimelineEventEndedEvent().Subscribe(
        [this](const std::shared_ptr<timeline::IReadableTimelineEvent>& event) {
          ended.push_back(event->UniqueEventId());
        });
  }
  // Gives null when no event is current or when the current one is not a wave.
  std::shared_ptr<SpawnMobsEvent> Current() const {
    return std::dynamic_pointer_cast<SpawnMobsEvent>(line->CurrentEvent());
  }
};

TEST_F(WaveTest, EnemiesComeOnScaledTimeFromAboveTheViewAndTheNextEntryWaitsATick) {
  Enqueue<SpawnMobsEvent>(Wave({{3, 2.5f, 2.0f}, {1, 1.0f, 4.0f}}));
  line->Up();
  auto wave = Current();
  ASSERT_TRUE(wave);
  EXPECT_EQ(wave->TotalEnemies(), 4);
  // While a wave is current, answers are taken and the gun carries the bullet slots tag. Leaving
  // the wave takes both back, as the end of this test checks.
  EXPECT_TRUE(level.answersActive);
  EXPECT_TRUE(level.player->Gun()->GetModelTags()->HasTag(CombatTags::BULLET_SLOTS_UI));

  std::vector<int> spawnTicks;
  // The limit of 40 ticks ends the loop even if an enemy fails to come.
  for (int tick = 0; tick < 40 && level.kept.size() < 4; ++tick) {
    const std::size_t before = level.kept.size();
    Tick();
    if (level.kept.size() == before) continue;
    spawnTicks.push_back(tick);
    auto enemy = std::dynamic_pointer_cast<EnemyModel>(level.kept.back());
    ASSERT_TRUE(enemy);
    // The wave's unique event id is put on the enemy as a tag and ties it to this wave.
    EXPECT_TRUE(enemy->GetModelTags()->HasTag(wave->UniqueEventId()));
    // The first three enemies belong to the first entry and move at 2, the fourth to the second
    // entry and moves at 4.
    EXPECT_FLOAT_EQ(enemy->Speed(), before < 3 ? 2.0f : 4.0f);
    EXPECT_FLOAT_EQ(enemy->GetModelTransform()->Position().y, 6.0f) << "one unit above the view";
    // The view reaches 5 units up and is 540 by 960, so its half width is 5 * 540 / 960 = 2.8125,
    // and no enemy may start beyond the sides.
    EXPECT_LE(std::abs(enemy->GetModelTransform()->Position().x), 5.0f * 540.0f / 960.0f);
  }
  // 0, 2.5 and 5.0 s of 0.25 s ticks; the tick after the third only moves on to the second
  // entry, whose first enemy waits out the delay of the last one.
  EXPECT_EQ(spawnTicks, (std::vector<int>{0, 10, 20, 31}));
  // At half speed the 40 ticks are still 5 s of play, far more than the last entry's delay of 1 s,
  // so a surplus enemy would have had time to appear.
  level.clock->TimeScale = 0.5f;
  Tick(40);
  EXPECT_EQ(level.kept.size(), 4u) << "no more than the entries ask";
  // Position -1 lies before the first slot, so this leaves the wave without starting another
  // event.
  line->SetNewTimelinePosition(-1);
  EXPECT_FALSE(level.answersActive);
  EXPECT_FALSE(level.player->Gun()->GetModelTags()->HasTag(CombatTags::BULLET_SLOTS_UI));
}

TEST_F(WaveTest, TheWaveEndsWhenItsLastEnemyDiesWhateverTheOrder) {
  // A delay of 0.25 s is one tick, so the three enemies come on the first three of the four ticks
  // below.
  Enqueue<SpawnMobsEvent>(Wave({{3, 0.25f, 0.0f}}));
  line->Up();
  // The id is copied now because the wave is over by the time it is compared.
  const std::string id = Current()->UniqueEventId();
  Tick(4);
  ASSERT_EQ(level.kept.size(), 3u);
  // This enemy shares the clock but was not sent by the wave. Its death must leave the count at 1.
  auto stranger = MakeEntity<EnemyModel>(level.clock, engine::Vector2{0, 4}, 0.0f);
  auto kill = [](const std::shared_ptr<EntityModel>& e) {
    std::dynamic_pointer_cast<EnemyModel>(e)->Lives()->Kill(nullptr);
  };
  auto progressor = std::dynamic_pointer_cast<KillsProgressor>(Current()->GetProgressors().at(0));
  ASSERT_TRUE(progressor);
  EXPECT_EQ(progressor->EntitiesSpawned(), 3);
  // The enemies die in the order third, first, second, so the end cannot hang on the last one
  // spawned. Two deaths leave the wave open and the third closes it within the same call.
  kill(level.kept[2]);
  kill(stranger);  // not of this wave
  EXPECT_EQ(progressor->CurrentValue(), 1);
  kill(level.kept[0]);
  EXPECT_TRUE(ended.empty());
  kill(level.kept[1]);
  EXPECT_EQ(progressor->CurrentValue(), 3);
  EXPECT_EQ(ended, (std::vector<std::string>{id}));
  EXPECT_FALSE(level.answersActive);
  EXPECT_FALSE(progressor->IsRunning());
}

// An enemy destroyed without a death raises no count by itself. The wave makes up for it when
// another of its enemies dies: one gone and one killed then close a wave of two.
TEST_F(WaveTest, AnEnemyThatLeavesWithoutDyingCountsAtTheNextDeathAndEmptyWavesEndAtOnce) {
  Enqueue<SpawnMobsEvent>(Wave({}));
  Enqueue<SpawnMobsEvent>(Wave({{2, 0.25f, 0.0f}}));
  line->Up();
  EXPECT_EQ(ended.size(), 1u) << "a wave without entries ends at once";
  // A wave that ends does not start the next slot, so the test has to move the timeline on itself.
  line->Up();
  Tick(3);
  ASSERT_EQ(level.kept.size(), 2u);
  DestroyNow(*level.kept[0]);  // gone without a death
  // The count of 1 is still the empty wave's, so the removed enemy has not closed the second wave.
  EXPECT_EQ(ended.size(), 1u);
  std::dynamic_pointer_cast<EnemyModel>(level.kept[1])->Lives()->Kill(nullptr);
  EXPECT_EQ(ended.size(), 2u);
}

struct IntroTest : LevelFixture {
  std::shared_ptr<IntroGameplayEvent> Intro() const {
    return std::dynamic_pointer_cast<IntroGameplayEvent>(line->CurrentEvent());
  }
};

// Follows the intro through its steps: waiting for a right answer, slow play with one bullet
// loaded, a held continuation, then the enemy and its death. The permitter sets the pace between
// the second step and the enemy.
TEST_F(IntroTest, TheFirstRightAnswerLoadsOneBulletSlowsPlayAndSendsTheTutorialEnemy) {
  Enqueue<IntroGameplayEvent>(std::make_shared<timeline::BaseTimelineEventData>());
  // A second slot is needed for the check near the end: with a wave waiting there, a position that
  // stays 0 shows that the intro did not move the timeline on.
  Enqueue<SpawnMobsEvent>(Wave({{1, 1.0f, 0.0f}}));
  line->Up();
  auto intro = Intro();
  ASSERT_TRUE(intro && intro->GetMethodPermitter());
  EXPECT_TRUE(level.answersActive);
  // The view holds the continuation until its arrow has shown the bullets.
  MethodPermitter::Signaller release;
  // The block has to be in place before the right answer, as the intro would otherwise go straight
  // on. BlockPermission fills release, and calling it later lifts the block.
  intro->GetMethodPermitter()->BlockPermission(
      IntroGameplayEvent::EVENT_CONTINUE_TIME_AFTER_ANSWER_PERMISSION_ID, release);

  level.Answer(false);
  EXPECT_TRUE(level.answersActive) << "a wrong answer leaves the intro waiting";
  EXPECT_FLOAT_EQ(level.clock->TimeScale, 1.0f);
  level.Answer(true);
  EXPECT_EQ(level.player->Gun()->BulletsHolder()->BulletAmount(), 1);
  EXPECT_FALSE(level.answersActive);
  EXPECT_FLOAT_EQ(level.clock->TimeScale, 0.25f);
  // As long as the continuation is held, play stays at a quarter of its speed and no enemy is
  // sent.
  EXPECT_TRUE(level.kept.empty());
  level.Answer(true);
  EXPECT_EQ(level.player->Gun()->BulletsHolder()->BulletAmount(), 1) << "input has stopped";

  // The continuation runs inside this call, so the time scale and the enemy can be checked without
  // a tick.
  release();
  EXPECT_FLOAT_EQ(level.clock->TimeScale, 1.0f);
  ASSERT_EQ(level.kept.size(), 1u);
  auto enemy = intro->TutorialEnemy();
  ASSERT_TRUE(enemy);
  EXPECT_FLOAT_EQ(enemy->Speed(), EnemyModel::ENEMY_SPEED);
  // The enemy's death (the ship's bullet in play) ends the intro; the timeline's owner moves
  // on, not the intro.
  Tick(4);
  enemy->Lives()->Kill(nullptr);
  EXPECT_EQ(line->TimelinePosition(), 0);
  EXPECT_FALSE(intro->IsActive());
  EXPECT_TRUE(enemy->IsDestroyed());
  EXPECT_FALSE(intro->GetMethodPermitter()) << "dropped at the end";
}

// Leaving the intro while its enemy lives must still remove that enemy, but not before the end
// permission is given. The second half drops the timeline while such a permission is held.
TEST_F(IntroTest, EndingTheIntroEarlyRemovesTheLivingEnemyOnceTheViewLetsGo) {
  Enqueue<IntroGameplayEvent>(std::make_shared<timeline::BaseTimelineEventData>());
  line->Up();
  auto intro = Intro();
  level.Answer(true);
  ASSERT_EQ(level.kept.size(), 1u);
  // The enemy is fetched while the intro runs, so that its state can still be read after the intro
  // has ended.
  auto enemy = intro->TutorialEnemy();
  MethodPermitter::Signaller release;
  intro->GetMethodPermitter()->BlockPermission(IntroGameplayEvent::EVENT_END_PERMISSION_ID,
                                               release);
  line->SetNewTimelinePosition(5);  // the player died: past the last slot
  EXPECT_FALSE(enemy->IsDestroyed()) << "held while the view finishes";
  release();
  EXPECT_TRUE(enemy->IsDestroyed());
  EXPECT_FALSE(level.answersActive);
  // The intro may be freed before a held step is released.
  Enqueue<IntroGameplayEvent>(std::make_shared<timeline::BaseTimelineEventData>());
  // Slot 0 is the intro that has ended, so position 1 starts the one just added.
  line->SetNewTimelinePosition(1);
  MethodPermitter::Signaller late;
  // The permitter is held here on its own, and the new intro is not kept, so the test does not
  // prolong its life.
  auto permitter = Intro()->GetMethodPermitter();
  permitter->BlockPermission(IntroGameplayEvent::EVENT_END_PERMISSION_ID, late);
  // This gives up the timeline and with it the new intro. The late release must then find nothing
  // left to do and must not reach into the freed event.
  line.reset();
  late();
}

}  // namespace

namespace {

using gameplay::PowerUpSelectionEvent;

// The event and its popup end together from either side. The two queued choices take one side
// each: the first ends through the popup, the second through EndEvent.
TEST_F(LevelFixture, ThePowerUpChoiceEndsWhenItsPopupClosesAndClosesItIfEndedFirst) {
  int endedCount = 0;
  auto ended = line->TimelineEventEndedEvent().Subscribe(
      [&](const std::shared_ptr<timeline::IReadableTimelineEvent>&) { ++endedCount; });
  Enqueue<PowerUpSelectionEvent>(std::make_shared<timeline::BaseTimelineEventData>());
  Enqueue<PowerUpSelectionEvent>(std::make_shared<timeline::BaseTimelineEventData>());
  line->Up();
  EXPECT_EQ(level.powerUpOpened, 1);
  EXPECT_EQ(endedCount, 0);
  // Stands in for the popup, telling the event that the player has closed it.
  level.powerUpClosed();
  EXPECT_EQ(endedCount, 1);

  line->Up();
  EXPECT_EQ(level.powerUpOpened, 2);
  auto choice = std::dynamic_pointer_cast<PowerUpSelectionEvent>(line->CurrentEvent());
  choice->EndEvent();  // ended from outside: the popup goes with it
  EXPECT_FALSE(level.powerUpOpen);
  // The total of 2 also shows that closing the popup from within EndEvent does not report a second
  // end.
  EXPECT_EQ(endedCount, 2);
}

}  // namespace

namespace {

using gameplay::ChallengerAI;
using gameplay::ChallengerEvent;
using gameplay::ChallengerEventEventData;

// Sets up a running duel against skin_a with a goal of 4 hits. The base camera is replaced by one
// that can reach 7 and is then set to 5, so the widening and the return can both be measured. This
// must happen before Up, which starts the duel.
struct DuelTest : LevelFixture {
  std::shared_ptr<EntityModel> shot;
  void SetUp() override {
    LevelFixture::SetUp();
    DestroyNow(*level.camera);
    level.camera = MakeEntity<CameraModel>(7.0f);  // the scene allows the duel's wider view
    level.camera->SetOrtographicSize(5.0f);
    Enqueue<ChallengerEvent>(
        std::make_shared<ChallengerEventEventData>("skin_a", ChallengerAI::Difficulty::Easy, 4));
    line->Up();
  }
  // The last projectile belongs to the test, so it is destroyed before the base takes the level
  // down.
  void TearDown() override {
    if (shot) DestroyNow(*shot);
    LevelFixture::TearDown();
  }
  std::shared_ptr<ChallengerEvent> Duel() const {
    return std::dynamic_pointer_cast<ChallengerEvent>(line->CurrentEvent());
  }
  // A hit on the target by a projectile of the side that carries `tag`.
  void Hit(const std::string& tag) {
    // Needs a current duel, since Duel() is used without a check. The projectile is kept in shot
    // so that it outlives the damage call, and the one from the hit before goes first.
    if (shot) DestroyNow(*shot);
    shot = MakeEntity<EntityModel>();
    shot->GetModelTags()->AddTag(tag);
    Duel()->HitTarget()->Lives()->Damage(1, shot.get());
  }
};

TEST_F(DuelTest, TheDuelWidensTheViewUntilThePlayerWinsAndPutsEverythingBack) {
  auto duel = Duel();
  ASSERT_TRUE(duel && duel->Challenger() && duel->HitTarget());
  EXPECT_FLOAT_EQ(level.camera->OrthographicSize(), 7.0f);
  // The ship stands half the view size below the middle in both views: -3.5 at size 7 and -2.5 at
  // size 5.
  EXPECT_FLOAT_EQ(level.player->GetModelTransform()->Position().y, -3.5f);
  EXPECT_FLOAT_EQ(level.player->Range(), 17.0f);
  EXPECT_TRUE(level.player->Gun()->GetModelTags()->HasTag(duel->PlayerSideTag()));
  EXPECT_TRUE(duel->Challenger()->Gun()->GetModelTags()->HasTag(ChallengerEvent::CHALLENGER_TAG));
  EXPECT_TRUE(duel->Challenger()->IsInverted());
  EXPECT_TRUE(level.answersActive);
  EXPECT_NE(duel->AI(), nullptr) << "nobody held the start";
  // Both handles are taken before the end so that the test can still ask whether the two were
  // destroyed.
  auto challenger = duel->Challenger();
  auto target = duel->HitTarget();

  // Four hits meet the goal exactly, and the duel ends within the fourth.
  for (int i = 0; i < 4; ++i) Hit(duel->PlayerSideTag());
  EXPECT_FALSE(duel->IsActive());
  EXPECT_TRUE(challenger->IsDestroyed());
  EXPECT_TRUE(target->IsDestroyed());
  EXPECT_FLOAT_EQ(level.camera->OrthographicSize(), 5.0f);
  EXPECT_FLOAT_EQ(level.player->GetModelTransform()->Position().y, -2.5f);
  EXPECT_FLOAT_EQ(level.player->Range(), PlayerModel::DEFAULT_RANGE);
  EXPECT_FALSE(level.player->Gun()->GetModelTags()->HasTag(duel->PlayerSideTag()));
  EXPECT_TRUE(level.player->Lives()->IsAlive());
}

// Losing the duel kills the player but leaves the event running, so the view is put back only when
// the timeline moves away.
TEST_F(DuelTest, TheChallengerWinningKillsThePlayerThoughNoEnemyPassed) {
  auto duel = Duel();
  Hit(duel->PlayerSideTag());
  // The player has one hit already, so five hits leave the challenger four ahead, which is the
  // goal.
  for (int i = 0; i < 5; ++i) Hit(duel->ChallengerSideTag());
  EXPECT_FALSE(level.player->Lives()->IsAlive());
  EXPECT_TRUE(duel->IsActive()) << "the level ends it, not the duel";
  line->SetNewTimelinePosition(5);
  EXPECT_FLOAT_EQ(level.camera->OrthographicSize(), 5.0f);
}

TEST_F(DuelTest, TheChallengerStartsAnsweringWhenItsEntranceHasPlayed) {
  // Leaves the duel that SetUp started, so that a second one can be caught while it starts.
  line->SetNewTimelinePosition(-1);
  Enqueue<ChallengerEvent>(
      std::make_shared<ChallengerEventEventData>("skin_b", ChallengerAI::Difficulty::Hard, 4));
  MethodPermitter::Signaller release;
  // The starting event is the moment at which the new duel can be blocked. A block set after the
  // position change would come too late, as the AI would already be there.
  auto held = line->TimelineEventStartingEvent().Subscribe(
      [&](const std::shared_ptr<timeline::IReadableTimelineEvent>& event) {
        std::dynamic_pointer_cast<ChallengerEvent>(event)->GetMethodPermitter()->BlockPermission(
            ChallengerEvent::EVENT_START_PERMISSION_CHANNEL, release);
      });
  line->SetNewTimelinePosition(1);
  auto duel = Duel();
  // While the start is held, the challenger stands in the scene without an AI, and so it gains no
  // bullets yet.
  EXPECT_EQ(duel->AI(), nullptr);
  release();
  ASSERT_NE(duel->AI(), nullptr);
  EXPECT_EQ(duel->AI()->AIDifficulty(), ChallengerAI::Difficulty::Hard);
  // The challenger's bullets are counted first, because the test makes no claim about how many it
  // starts with.
  const int before = duel->Challenger()->Gun()->BulletsHolder()->BulletAmount();
  // A hard challenger's gap is at most 3 s, so one must have run out within these 4 s.
  Tick(16);  // 4 s: a hard challenger has gained at least one bullet
  EXPECT_GT(duel->Challenger()->Gun()->BulletsHolder()->BulletAmount(), before);
}

}  // namespace

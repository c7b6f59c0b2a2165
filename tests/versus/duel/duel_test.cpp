/*
 * Drives a two-sided tug-of-war over one target by colliding tagged projectiles with it, then
 * compares progress, events, position and colours with worked values. `DuelTest` holds the target
 * and the duel and gathers both duel events into one string, so their order is tested along with
 * their content. `VsProgressViewTest` adds an engine app and a hand-built progress bar, and
 * follows a hit from duel to model to view as frames advance. The last test plays the preview
 * scene without these fixtures. Entities sit in a shared tracker, so the fixtures reset it before
 * and after each test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "../../gameplay/combat/combat_scene_support.hpp"
#include "engine/core/application.hpp"
#include "engine/core/random.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/present/presentation.hpp"
#include "engine/tween/runner.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/widgets.hpp"
#include "framework/core/controller.hpp"
#include "framework/core/timekeeper_model.hpp"
#include "framework/world/entity_tracker.hpp"
#include "gameplay/combat/combat_globals.hpp"
#include "gameplay/combat/gun_model.hpp"
#include "gameplay/combat/hit_target_model.hpp"
#include "gameplay/combat/lives_comp.hpp"
#include "gameplay/combat/player_model.hpp"
#include "gameplay/combat/projectile_model.hpp"
#include "versus/duel/duel_preview.hpp"
#include "versus/duel/hit_versus_gameplay_manager.hpp"
#include "versus/duel/vs_progress.hpp"

namespace sumfire {
namespace {

constexpr const char* kUser1 = "user1";
constexpr const char* kUser2 = "user2";

struct DuelTest : ::testing::Test {
  std::shared_ptr<TimekeeperModel> clock = MakeModel<TimekeeperModel>();
  std::shared_ptr<HitTargetModel> target;
  std::shared_ptr<HitVersusGameplayManager> duel;
  // Both event handlers append here, which makes the order of a win and its progress change
  // visible; clear it before reusing the fixture for another duel.
  std::string log;
  // Subscription handles stay here until the fixture itself goes, so handlers set up in a helper
  // outlast that helper.
  std::vector<engine::Subscription> held;

  void Keep(engine::Subscription subscription) { held.push_back(std::move(subscription)); }
  void SetUp() override {
    EntityTracker::Instance().Reset();
    target = MakeEntity<HitTargetModel>();
  }
  void TearDown() override {
    // A test may have cleaned its duel already, so this relies on `Clean` tolerating a second
    // call.
    if (duel) duel->Clean();
    duel.reset();
    EntityTracker::Instance().Reset();
    DestroyNow(*clock);
  }
  // The default goals lie 8 units apart, so with 4 steps a side each hit moves the target by
  // exactly 1 unit.
  void StartDuel(int sides, engine::Vector2 goal1 = {0, -3.25f},
                 engine::Vector2 goal2 = {0, 4.75f}) {
    duel = std::make_shared<HitVersusGameplayManager>(sides, target, kUser1, kUser2, goal1, goal2);
    Keep(duel->GameOverEvent().Subscribe(
        [this](const std::string& won) { log += "won:" + won + "|"; }));
    Keep(duel->ProgressChangedEvent().Subscribe(
        [this](int now, int before, const std::string& hitter) {
          log += std::to_string(before) + ">" + std::to_string(now) + ":" + hitter + "|";
        }));
  }
  // A projectile of that side (its gun's tag copied onto it) hits the target.
  void HitBy(const std::string& side) {
    auto projectile = MakeEntity<ProjectileModel>(clock, 1, std::vector<std::string>{});
    projectile->GetModelTags()->AddTag(CombatTags::PROJECTILE);
    // An empty side leaves the projectile with no player tag, which is how the tests make a hit
    // that belongs to nobody.
    if (!side.empty()) projectile->GetModelTags()->AddTag(side);
    projectile->Collide(*target);
    EXPECT_TRUE(projectile->IsDestroyed()) << "the target stops projectiles";
  }
};

TEST_F(DuelTest, ASideAmountBelowOneIsRefused) {
  for (int sides : {0, -3}) {
    try {
      HitVersusGameplayManager refused(sides, target, kUser1, kUser2, {0, 0}, {0, 1});
      ADD_FAILURE() << "accepted " << sides;
    } catch (const std::invalid_argument& error) {
      EXPECT_STREQ(error.what(), "SideProgressAmount must be greater than 0!");
    }
  }
}

// Progress starts at the side amount and runs from 0 to twice that amount. User 1 raises it
// towards the second goal, user 2 lowers it towards the first.
TEST_F(DuelTest, HitsPushTheTargetAndTheSideThatReachesTheGoalWins) {
  struct Case {
    std::vector<std::string> hits;
    int progress;
    float targetY;
    std::string log;
  };
  // With 4 steps a side the height is -3.25 + progress: 4 gives 0.75, 5 gives 1.75 and 8 gives
  // 4.75. The win is logged before the progress change that caused it. The fifth hit of user 2
  // comes after progress has reached 0 and must leave no trace, and hits with no tag or an unknown
  // one change nothing.
  const std::vector<Case> cases = {
      {{}, 4, 0.75f, ""},
      {{kUser1}, 5, 1.75f, "4>5:user1|"},
      {{kUser1, kUser2, kUser1, kUser2}, 4, 0.75f, "4>5:user1|5>4:user2|4>5:user1|5>4:user2|"},
      {{kUser1, kUser1, kUser1, kUser1},
       8,
       4.75f,
       "4>5:user1|5>6:user1|6>7:user1|won:user1|7>8:user1|"},
      {{kUser2, kUser2, kUser2, kUser2, kUser2},
       0,
       -3.25f,
       "4>3:user2|3>2:user2|2>1:user2|won:user2|1>0:user2|"},
      {{"", "bystander"}, 4, 0.75f, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.hits.size() << " hits, expect " << c.log);
    log.clear();
    // Each case gets its own target, because the previous one was moved by its hits and destroyed
    // at the end of the loop.
    target = MakeEntity<HitTargetModel>();
    StartDuel(4);
    EXPECT_EQ(duel->GoalProgress(), 8);
    for (const std::string& side : c.hits) HitBy(side);
    EXPECT_EQ(duel->GameProgress(), c.progress);
    EXPECT_EQ(duel->GameOver(), c.progress == 0 || c.progress == 8);
    EXPECT_NEAR(target->GetModelTransform()->Position().y, c.targetY, 1e-5);
    EXPECT_EQ(log, c.log);
    EXPECT_TRUE(target->Lives()->IsAlive());
    // The duel is cleaned while its target still exists, then the target goes, so no earlier duel
    // reacts to the hits of the next case.
    duel->Clean();
    DestroyNow(*target);
  }
}

TEST_F(DuelTest, TheTargetsFuseTakesTheHittersColourAndItsLivesAlternate) {
  StartDuel(3);
  std::vector<engine::Color> colours;
  Keep(target->ColorChangedEvent().Subscribe([&](engine::Color c) { colours.push_back(c); }));
  std::vector<int> lives;
  // All five hits change the lives, the untagged one too, but the colour event fires only on a
  // real change: the second hit repeats user 1, the fourth has no side and the fifth repeats user
  // 2, which leaves two events.
  for (const char* side : {kUser1, kUser1, kUser2, "", kUser2}) {
    HitBy(side);
    lives.push_back(target->Lives()->Amount());
  }
  EXPECT_EQ(lives, (std::vector<int>{2, 1, 2, 1, 2}));
  EXPECT_EQ(colours, (std::vector<engine::Color>{HitVersusGameplayManager::User1Color,
                                                 HitVersusGameplayManager::User2Color}));
  target->SetColor(HitVersusGameplayManager::User2Color);
  EXPECT_EQ(colours.size(), 2u) << "the same colour raises nothing";
  EXPECT_EQ(duel->GetColorForUserTag(kUser1), HitVersusGameplayManager::User1Color);
  // A tag that belongs to neither player falls back to white.
  EXPECT_EQ(duel->GetColorForUserTag("other"), engine::Color::White());
}

TEST_F(DuelTest, CleaningStopsTheDuelAndATargetDestroyedFirstIsHarmless) {
  StartDuel(2);
  duel->Clean();
  // The collision still happens and destroys the projectile, but the cleaned duel no longer counts
  // it: progress stays at its starting 2 and nothing is logged.
  HitBy(kUser1);
  EXPECT_EQ(duel->GameProgress(), 2);
  EXPECT_EQ(log, "");
  StartDuel(2);
  DestroyNow(*target);
  // The fixture's own pointer is dropped as well, so the duel has to cope with a target that is
  // gone both as an entity and as a reference. Relocating must then do nothing harmful, and
  // teardown still cleans this duel.
  target.reset();
  duel->RelocateHitTarget();
  EXPECT_EQ(duel->HitTarget(), nullptr);
}

TEST_F(DuelTest, TheProgressModelFollowsItsLinkedDuel) {
  auto model = MakeModel<VsProgressModel>();
  // Without a duel the model reports the middle of the bar and neutral colours, so a view can read
  // it before any link.
  EXPECT_FLOAT_EQ(model->Progress(), 0.5f);
  EXPECT_EQ(model->User1Color(), engine::Color::White());
  EXPECT_EQ(model->User2Color(), engine::Color::Black());
  std::string events;
  Keep(model->ChangedHitVersusGameplayManagerLinkEvent().Subscribe(
      [&](bool linked) { events += linked ? "linked|" : "unlinked|"; }));
  Keep(model->ProgressChangedEvent().Subscribe([&](float progress, const std::string& tag) {
    events += std::to_string(progress).substr(0, 5) + ":" + tag + "|";
  }));

  StartDuel(4);
  model->LinkToVersusGameplayManager(duel);
  // Linking the same duel again is a no-op, hence the single "linked|" below.
  model->LinkToVersusGameplayManager(duel);
  EXPECT_EQ(events, "linked|");
  EXPECT_EQ(model->User1Color(), HitVersusGameplayManager::User1Color);
  // One hit by user 2 takes progress from 4 to 3 of 8, which is 0.375; the handler cuts the
  // printed number to five characters.
  HitBy(kUser2);
  EXPECT_EQ(events, "linked|0.375:user2|");
  EXPECT_FLOAT_EQ(model->Progress(), 0.375f);

  auto second = std::make_shared<HitVersusGameplayManager>(
      1, target, kUser1, kUser2, engine::Vector2{0, 0}, engine::Vector2{0, 1});
  // Switching straight to another duel raises "linked" again with no "unlinked" between; only
  // emptying the link or destroying the model raises that, and emptying it twice raises it once.
  model->LinkToVersusGameplayManager(second);
  EXPECT_EQ(events, "linked|0.375:user2|linked|");
  model->EmptyGameplayManagerLink();
  model->EmptyGameplayManagerLink();
  EXPECT_EQ(events, "linked|0.375:user2|linked|unlinked|");
  model->LinkToVersusGameplayManager(duel);
  DestroyNow(*model);
  EXPECT_EQ(events, "linked|0.375:user2|linked|unlinked|linked|unlinked|");
  // The duel outlives the model and still takes this hit, so the unchanged string shows that the
  // destroyed model has stopped listening.
  HitBy(kUser1);
  EXPECT_EQ(events, "linked|0.375:user2|linked|unlinked|linked|unlinked|");
  // Teardown cleans only the duel held by the fixture, so this extra one has to be cleaned here.
  second->Clean();
}

// The raw pointers refer to components owned by the "Bar" scene. They are filled while that scene
// is built and must not be used once another scene has replaced it.
struct VsProgressViewTest : DuelTest {
  engine::Application app;
  engine::present::Presentation presentation{app};
  VsProgressView* view = nullptr;
  engine::ui::Slider* slider = nullptr;
  engine::ui::Image* indicator = nullptr;

  void SetUp() override {
    DuelTest::SetUp();
    app.Scenes().Register("Empty", [](engine::Scene&) {});
    app.Scenes().Register("Bar", [this](engine::Scene& scene) {
      engine::SceneObject& bar = scene.CreateObject("Bar");
      bar.AddComponent<engine::ui::RectTransform>();
      engine::SceneObject& sliderObject = bar.CreateChild("Slider");
      sliderObject.AddComponent<engine::ui::RectTransform>();
      slider = &sliderObject.AddComponent<engine::ui::Slider>();
      engine::SceneObject& line = bar.CreateChild("Indicator");
      line.AddComponent<engine::ui::RectTransform>();
      indicator = &line.AddComponent<engine::ui::Image>(nullptr, engine::Color::White());
      engine::SceneObject& left = bar.CreateChild("User1");
      left.AddComponent<engine::ui::RectTransform>();
      auto& user1 = left.AddComponent<engine::ui::Image>();
      engine::SceneObject& right = bar.CreateChild("User2");
      right.AddComponent<engine::ui::RectTransform>();
      auto& user2 = right.AddComponent<engine::ui::Image>();
      view = &bar.AddComponent<VsProgressView>();
      view->HitProgressSlider = *slider;
      view->LineProgressIndicator = *indicator;
      view->User1ProgressColorImage = user1;
      view->User2ProgressColorImage = user2;
    });
    app.LoadScene("Bar");
    app.Advance(1.0 / 60);
  }
  void TearDown() override {
    // The bar's scene is left first and leftover tweens are killed next, so nothing is still
    // animating the view when the base fixture takes the duel and target apart.
    app.LoadScene("Empty");
    app.Advance(1.0 / 60);
    engine::tween::TweenRunner::Of(app).KillAll();
    DuelTest::TearDown();
  }
  void Seconds(double seconds) {
    // Adding 0.5 rounds to the nearest frame, so 0.7 s gives 42 frames even if the product lands
    // just under 42.
    for (int i = 0; i < static_cast<int>(seconds * 60.0 + 0.5); ++i) app.Advance(1.0 / 60);
  }
  float SliderScaleX() const { return slider->Object().GetTransform().LocalScale().x; }
};

TEST_F(VsProgressViewTest, GrowsInWhenLinkedThenMovesAndFlashesAtEveryHit) {
  EXPECT_EQ(SliderScaleX(), 0.0f) << "unlinked";
  auto model = MakeModel<VsProgressModel>();
  Controller::Link(*model, *view);
  int ready = 0;
  Keep(view->VsProgressViewReadyEvent().Subscribe([&] { ++ready; }));
  StartDuel(4);
  HitBy(kUser1);  // 5 of 8 before the link
  model->LinkToVersusGameplayManager(duel);
  EXPECT_TRUE(view->IsSettingUpDisplay());
  EXPECT_EQ(slider->Value(), 0.0f);
  EXPECT_EQ(view->User1ProgressColorImage.Get()->GetColor(), HitVersusGameplayManager::User1Color);
  // Progress goes back from 5 to 4 of 8 during the grow-in. The view must pick up this newer value
  // when it finishes: 0.5, not the 0.625 that held at link time.
  HitBy(kUser2);  // ignored by the view while it grows
  Seconds(0.7);
  EXPECT_EQ(ready, 1);
  EXPECT_FLOAT_EQ(SliderScaleX(), 1.0f);
  EXPECT_FALSE(view->IsSettingUpDisplay());
  Seconds(0.5);
  EXPECT_NEAR(slider->Value(), 0.5f, 1e-4) << "moved to the progress at the end of the grow-in";

  HitBy(kUser1);
  // The colour is sampled early in the pulse; a second later its alpha has to be back at 0.
  Seconds(0.1);
  EXPECT_NEAR(indicator->GetColor().r, HitVersusGameplayManager::User1Color.r, 1e-4)
      << "pulses in the hitter's colour";
  Seconds(1.0);
  EXPECT_NEAR(slider->Value(), 0.625f, 1e-4);
  EXPECT_NEAR(indicator->GetColor().a, 0.0f, 1e-4);

  model->EmptyGameplayManagerLink();
  // No frame is advanced after unlinking, so the bar must collapse at once rather than shrink over
  // time.
  EXPECT_EQ(SliderScaleX(), 0.0f);
  DestroyNow(*model);
}

}  // namespace
}  // namespace sumfire

namespace sumfire {
namespace {

TEST(DuelPreviewScene, TheShipsDuelUntilOneWinsAndADuelStartsAgain) {
  testing::SceneRun run(&RegisterDuelPreviewScene, kDuelPreviewScene);
  auto* preview = run.Find<DuelPreview>();
  ASSERT_NE(preview, nullptr);
  EXPECT_TRUE(preview->Player(2)->IsInverted());
  EXPECT_LT(preview->Player(2)->Gun()->FireDirection().y, 0.0f);
  bool moved = false;
  // The budget is 5400 frames, 90 s at 60 a second, and the loop ends early once a second duel has
  // begun.
  for (int frame = 0; frame < 60 * 90 && preview->Duels() < 2; ++frame) {
    run.Frames(1);
    // Checked after every single frame and remembered, since the target may be pushed back to the
    // middle or a new duel may start there.
    moved = moved || preview->Duel()->GameProgress() != DuelPreview::SIDE_PROGRESS;
  }
  EXPECT_TRUE(moved);
  EXPECT_GE(preview->Duels(), 2) << "a duel was won within 90 s and the next one began";
}

}  // namespace
}  // namespace sumfire

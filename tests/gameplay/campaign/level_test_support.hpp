/*
 * Implements the level interface with plain fields and builds a small world around it for each
 * test. SetUp makes the clock, camera and player, links the player to a view and gives the
 * timeline a pointer to the level. Events added with Enqueue reach the level through its interface
 * and leave their traces in its public fields, while Tick moves the clock. TearDown lets go of the
 * timeline first and of the world after it.
 */
#pragma once
// A small campaign level for the gameplay events: a ship, a stepped frame clock, a camera of
// size 5, a switch that records whether answers load the gun, and a timeline over the level.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/random.hpp"
#include "framework/core/base_view.hpp"
#include "framework/core/controller.hpp"
#include "framework/core/timekeeper_model.hpp"
#include "framework/world/camera_model.hpp"
#include "framework/world/entity_tracker.hpp"
#include "gameplay/campaign/campaign_level.hpp"
#include "gameplay/combat/bullets_holder_comp.hpp"
#include "gameplay/combat/combat_globals.hpp"
#include "gameplay/combat/gun_model.hpp"
#include "gameplay/combat/player_model.hpp"
#include "timeline/timeline.hpp"

namespace campaign_test {

using namespace sumfire;

class TestLevel : public gameplay::ICampaignLevel {
 public:
  std::shared_ptr<PlayerModel> player;
  std::shared_ptr<TimekeeperModel> clock;
  std::shared_ptr<CameraModel> camera;
  engine::EventSource<bool> answers;
  // Holds every entity handed over, destroyed ones included, until TearDown, so a count of the
  // living has to filter.
  std::vector<std::shared_ptr<EntityModel>> kept;
  bool answersActive = false;
  int powerUpOpened = 0;
  bool powerUpOpen = false;
  std::function<void()> powerUpClosed;

  std::shared_ptr<PlayerModel> Player() const override { return player; }
  std::shared_ptr<TimekeeperModel> Timekeeper() const override { return clock; }
  std::shared_ptr<CameraModel> Camera() const override { return camera; }
  void SetAnswersToBulletsActive(bool active) override { answersActive = active; }
  engine::Event<bool>& AnswerGivenEvent() override { return answers; }
  void KeepEntity(const std::shared_ptr<EntityModel>& entity) override { kept.push_back(entity); }
  bool OpenPowerUpSelection(std::function<void()> closed) override {
    ++powerUpOpened;
    powerUpOpen = true;
    // The callback is stored and not run, so a test decides when the choice closes by calling it.
    powerUpClosed = std::move(closed);
    return true;
  }
  void ClosePowerUpSelection() override {
    powerUpOpen = false;
    powerUpClosed = nullptr;
  }

  // A right answer loads one bullet first, as the answers-to-bullets manager does.
  void Answer(bool right) {
    // The bullet goes in before the event is raised, so listeners already see the new count. While
    // answers are inactive the event is still raised but the gun stays as it was.
    if (right && answersActive) player->Gun()->BulletsHolder()->AddBullets(1);
    answers.Raise(right);
  }
};

struct LevelFixture : ::testing::Test {
  // A quarter second is exact in binary, so four ticks add up to 1 second without rounding.
  static constexpr float kFrame = 0.25f;
  TestLevel level;
  std::shared_ptr<timeline::Timeline<gameplay::ICampaignLevel>> line;
  std::vector<std::unique_ptr<BaseView>> views;

  void SetUp() override {
    // The tracker is shared by the whole process, so it is emptied before and after each test.
    EntityTracker::Instance().Reset();
    engine::Random::SeedShared(11);
    level.clock = MakeModel<TimekeeperModel>();
    level.camera = MakeEntity<CameraModel>(5.0f);
    PlayerModel::Settings settings;
    settings.RegisterForMathToBullets = true;
    settings.StartPosition = {0.0f, -2.5f};
    // The player is built with the clock, which therefore has to exist by now.
    level.player = MakeEntity<PlayerModel>("skin_default", level.clock, settings);
    views.push_back(std::make_unique<BaseView>());
    // The vector owns the view and is cleared only after the player was destroyed.
    Controller::Link(*level.player, *views.back());
    // The timeline gets a plain pointer to the level and does not own it.
    line = std::make_shared<timeline::Timeline<gameplay::ICampaignLevel>>(&level);
  }
  void TearDown() override {
    line.reset();
    // Enemies that were already destroyed during the test are skipped.
    for (auto& entity : level.kept)
      if (!entity->IsDestroyed()) DestroyNow(*entity);
    level.kept.clear();
    if (level.player) level.player->Destroy();
    DestroyNow(*level.camera);
    level.clock->Destroy();
    views.clear();
    EntityTracker::Instance().Reset();
  }
  void Tick(int frames = 1) {
    for (int i = 0; i < frames; ++i) level.clock->FrameTick(kFrame);
  }
  // D is deduced from the argument, so a caller names only the event type.
  template <typename E, typename D>
  void Enqueue(std::shared_ptr<D> data) {
    line->EnqueueTimelineSlot(timeline::PotentialEvent::Create<E>(std::move(data)));
  }
  int LiveEnemies() const {
    int count = 0;
    for (const auto& entity : level.kept)
      if (!entity->IsDestroyed()) ++count;
    return count;
  }
};

}  // namespace campaign_test

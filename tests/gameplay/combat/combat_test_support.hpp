#pragma once
// A frame clock stepped by hand, a plain view to set models up with, and the tracker reset
// around every test.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/random.hpp"
#include "framework/core/base_view.hpp"
#include "framework/core/controller.hpp"
#include "framework/core/timekeeper_model.hpp"
#include "framework/world/entity_tracker.hpp"

namespace sumfire::testing {

struct CombatFixture : ::testing::Test {
  static constexpr float kFrame = 1.0f / 60.0f;
  std::shared_ptr<TimekeeperModel> clock;
  std::vector<std::unique_ptr<BaseView>> views;

  void SetUp() override {
    EntityTracker::Instance().Reset();
    engine::Random::SeedShared(7);
    clock = MakeModel<TimekeeperModel>();
  }
  void TearDown() override {
    EntityTracker::Instance().Reset();
    if (clock) clock->Destroy();
    clock.reset();
    views.clear();
  }
  // Links the model to a plain view, which sets it up (OnModelReady).
  void SetUpModel(BaseModel& model) {
    views.push_back(std::make_unique<BaseView>());
    Controller::Link(model, *views.back());
  }
  void Tick(int frames = 1, float dt = kFrame) {
    for (int i = 0; i < frames; ++i) clock->FrameTick(dt);
  }
};

}  // namespace sumfire::testing

#pragma once
// Entities, components and fixtures shared by the world tests.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/random.hpp"
#include "framework/core/base_model.hpp"
#include "framework/world/entity_filter.hpp"
#include "framework/world/entity_model.hpp"
#include "framework/world/entity_tracker.hpp"

namespace sumfire::testing {

// Appends "entry|"; sequences are compared as one string.
struct Recorder {
  std::string text;
  // Subscriptions that record into this recorder; they end with it.
  std::vector<engine::Subscription> tokens;
  void Add(const std::string& entry) { text += entry + "|"; }
};

inline Recorder*& ComponentRecorder() {
  static Recorder* recorder = nullptr;
  return recorder;
}

class LivesComp : public BaseModelComponent {
 public:
  LivesComp() = default;

 protected:
  void Removed() override {
    if (ComponentRecorder()) ComponentRecorder()->Add("LivesComp.removed");
  }
};
class ShieldComp : public BaseModelComponent {
 public:
  ShieldComp() = default;
};

// A derived entity that finishes its setup before it registers.
class EnemyModel : public EntityModel {
 public:
  explicit EnemyModel(engine::Vector3 position = {0, 0, 0})
      : EntityModel(DeferRegistration{}, position) {
    GetModelTags()->AddTag("enemy");
    AddComponent<LivesComp>();
    RegisterSelfAsEntity();
  }
};

// A derived entity that uses a registering base constructor (made with MakeEntity).
class RockModel : public EntityModel {
 public:
  RockModel() = default;
};

// Every test starts and ends with an empty tracker and no live filters.
class WorldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EntityTracker::Instance().Reset();
    engine::Random::SeedShared(1234);
  }
  void TearDown() override {
    EntityTracker::Instance().Reset();
    EXPECT_EQ(EntityFilter<EntityModel>::LiveFilterCount(), 0u) << "a test left a filter alive";
    EXPECT_EQ(EntityFilter<EnemyModel>::LiveFilterCount(), 0u) << "a test left a filter alive";
    ComponentRecorder() = nullptr;
    engine::Random::SeedShared(20261222);
  }

  static std::shared_ptr<EntityModel> Entity(std::vector<std::string> tags = {}) {
    auto entity = MakeModel<EntityModel>();
    entity->GetModelTags()->AddTags(tags);
    return entity;
  }

  // Destroys an unlinked model completely (its first Destroy only marks it).
  static void DestroyFully(const std::shared_ptr<BaseModel>& model) {
    model->Destroy();
    if (!model->IsDestroyed()) model->Destroy();
  }
};

template <typename T>
std::string Names(const std::vector<std::shared_ptr<T>>& entities,
                  const std::vector<std::shared_ptr<EntityModel>>& known) {
  std::string out;
  for (const auto& e : entities) {
    auto it =
        std::find_if(known.begin(), known.end(), [&](const auto& k) { return k.get() == e.get(); });
    out += it == known.end() ? "?" : std::to_string(it - known.begin());
  }
  return out;
}

// Records a filter's events as "+index" / "-index" against a list of known entities.
template <typename T>
void RecordFilter(EntityFilter<T>& filter, Recorder& recorder,
                  const std::vector<std::shared_ptr<EntityModel>>* known = nullptr,
                  const std::string& prefix = "") {
  auto name = [known](T* e) -> std::string {
    if (!known) return "e";
    auto it =
        std::find_if(known->begin(), known->end(), [&](const auto& k) { return k.get() == e; });
    return it == known->end() ? "?" : std::to_string(it - known->begin());
  };
  recorder.tokens.push_back(filter.TrackedEvent().Subscribe(
      [&recorder, name, prefix](T* e) { recorder.Add(prefix + "+" + name(e)); }));
  recorder.tokens.push_back(filter.UntrackedEvent().Subscribe(
      [&recorder, name, prefix](T* e) { recorder.Add(prefix + "-" + name(e)); }));
}

}  // namespace sumfire::testing

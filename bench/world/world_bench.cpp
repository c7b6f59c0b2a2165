// The entity tracker under load: 20 live filters and 1,000 tracked entities. Measures one tag
// change, one component enable/disable and creating plus destroying an entity, and counts the
// heap allocations each of them makes.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "../allocation_counter.hpp"
#include "framework/core/base_model.hpp"
#include "framework/world/entity_filter.hpp"
#include "framework/world/entity_model.hpp"
#include "framework/world/entity_tracker.hpp"

namespace sumfire {
namespace {

class HealthComp : public BaseModelComponent {
 public:
  HealthComp() = default;
};
class ArmorComp : public BaseModelComponent {
 public:
  ArmorComp() = default;
};
class EnemyEntity final : public EntityModel {
 public:
  EnemyEntity() : EntityModel(DeferRegistration{}, {0, 0, 0}) {
    GetModelTags()->AddTag("enemy");
    AddComponent<HealthComp>();
    RegisterSelfAsEntity();
  }
};

// The world of every benchmark: 20 filters over a mix of rules, 1,000 entities.
struct World {
  std::vector<std::shared_ptr<EntityFilter<EntityModel>>> filters;
  std::vector<std::shared_ptr<EntityFilter<EnemyEntity>>> enemyFilters;
  std::vector<std::shared_ptr<EntityModel>> entities;

  World() {
    const char* tags[] = {"team_a", "team_b", "flying", "boss", "shielded"};
    for (int i = 0; i < 16; ++i) {
      FilterRules::OpenConstructNoTags();
      FilterRules::AddTagToConstruct(
          tags[i % 5], i % 3 == 0 ? TagFilterType::HasAllTags : TagFilterType::HasAnyTag);
      if (i % 4 == 1)
        FilterRules::AddTagToConstruct(tags[(i + 2) % 5], TagFilterType::HasNoneOfTags);
      if (i % 2 == 0) FilterRules::AddComponentToConstruct<HealthComp>(i % 4 == 0);
      if (i >= 12) FilterRules::AddComponentToConstruct<ArmorComp>(true);
      if (i >= 8)
        FilterRules::AddTagToConstruct("slot" + std::to_string(i), TagFilterType::HasNoneOfTags);
      filters.push_back(EntityFilter<EntityModel>::Create(FilterRules::CloseConstruct()));
    }
    for (int i = 0; i < 4; ++i) {
      enemyFilters.push_back(
          EntityFilter<EnemyEntity>::Create(i == 0 ? FilterRules::CreateNoTagsFilter()
                                                   : FilterRules::CreateHasAnyTagsFilter(tags[i])));
    }
    for (int i = 0; i < 1000; ++i) {
      std::shared_ptr<EntityModel> entity =
          (i % 4 == 0) ? std::shared_ptr<EntityModel>(MakeModel<EnemyEntity>())
                       : MakeModel<EntityModel>();
      entity->GetModelTags()->AddTag(tags[i % 5]);
      if (i % 3 == 0) entity->GetModelTags()->AddTag(tags[(i + 1) % 5]);
      entity->AddComponent<HealthComp>();
      if (i % 2 == 0) entity->AddComponent<ArmorComp>();
      entities.push_back(entity);
    }
  }
  ~World() {
    for (auto& f : filters) f->Clean();
    for (auto& f : enemyFilters) f->Clean();
    EntityTracker::Instance().Reset();
  }
};

void ReportAllocations(benchmark::State& state, std::size_t before) {
  const std::size_t after = bench::AllocationCount();
  state.counters["allocs_per_op"] =
      benchmark::Counter(static_cast<double>(after - before), benchmark::Counter::kAvgIterations);
}

// Adds and removes one tag on one entity, alternating, and reports the allocations.
void ToggleTag(benchmark::State& state, std::size_t entity, const std::string& tag) {
  World world;
  auto tags = world.entities[entity]->GetModelTags();
  tags->AddTag(tag);  // warm the tag list's capacity
  tags->RemoveTag(tag);
  bool present = false;
  const std::size_t before = bench::AllocationCount();
  for (auto _ : state) {
    if (present) {
      tags->RemoveTag(tag);
    } else {
      tags->AddTag(tag);
    }
    present = !present;
  }
  ReportAllocations(state, before);
}

void BM_TagChange(benchmark::State& state) {
  ToggleTag(state, 500, "boss");
}
BENCHMARK(BM_TagChange);

// A tag that no filter mentions: every filter re-evaluates, none changes.
void BM_TagChangeUnaffected(benchmark::State& state) {
  ToggleTag(state, 501, "cosmetic");
}
BENCHMARK(BM_TagChangeUnaffected);

// One component disabled or enabled; filters with "must be enabled" rules follow.
void BM_ComponentEnableDisable(benchmark::State& state) {
  World world;
  auto armor = world.entities[500]->GetComponent<ArmorComp>();
  bool enabled = true;
  const std::size_t before = bench::AllocationCount();
  for (auto _ : state) {
    enabled = !enabled;
    armor->SetEnabledState(enabled);
  }
  ReportAllocations(state, before);
}
BENCHMARK(BM_ComponentEnableDisable);

// A new entity with a tag and a component enters the world (and its filters) and is destroyed.
void BM_CreateAndDestroyEntity(benchmark::State& state) {
  World world;
  const std::size_t before = bench::AllocationCount();
  for (auto _ : state) {
    auto entity = MakeModel<EnemyEntity>();
    entity->GetModelTags()->AddTag("team_b");
    entity->Destroy();
    entity->Destroy();
  }
  ReportAllocations(state, before);
}
BENCHMARK(BM_CreateAndDestroyEntity);

}  // namespace
}  // namespace sumfire

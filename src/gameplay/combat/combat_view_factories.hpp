#pragma once
// Automatic view factories of the fight: every player, enemy and hit target that is created
// while the factory's scene object lives gets a copy of the factory's template view.

#include <cstddef>
#include <vector>

#include "engine/core/handle.hpp"
#include "framework/world/view_factory.hpp"
#include "gameplay/combat/combat_views.hpp"
#include "gameplay/combat/enemy_model.hpp"
#include "gameplay/combat/hit_target_model.hpp"
#include "gameplay/combat/player_model.hpp"

namespace sumfire {

// A factory that copies one template view for every model.
template <typename M, typename V>
class TemplateViewFactory : public BaseMonoViewFactory<M, V> {
 public:
  TemplateViewFactory() = default;
  TemplateViewFactory(const TemplateViewFactory& other)
      : BaseMonoViewFactory<M, V>(other), ViewTemplate(other.ViewTemplate) {}

  // The template to copy (a scene template, outside the hierarchy).
  engine::ObjectRef<V> ViewTemplate;

 protected:
  const V* GetViewTemplateForModel(M* /*model*/) override { return ViewTemplate.Get(); }
};

class PlayerViewFactory : public TemplateViewFactory<PlayerModel, PlayerView> {};
// Enemies take their looks in turn from the variants (the one template when there are none).
class EnemyViewFactory : public TemplateViewFactory<EnemyModel, EnemyView> {
 public:
  EnemyViewFactory() = default;
  EnemyViewFactory(const EnemyViewFactory& other)
      : TemplateViewFactory<EnemyModel, EnemyView>(other), Variants(other.Variants) {}

  std::vector<engine::ObjectRef<EnemyView>> Variants;

 protected:
  const EnemyView* GetViewTemplateForModel(EnemyModel* model) override {
    if (Variants.empty()) return TemplateViewFactory::GetViewTemplateForModel(model);
    const EnemyView* chosen = Variants[_next % Variants.size()].Get();
    ++_next;
    return chosen;
  }

 private:
  std::size_t _next = 0;
};
class HitTargetViewFactory : public TemplateViewFactory<HitTargetModel, HitTargetView> {};

}  // namespace sumfire

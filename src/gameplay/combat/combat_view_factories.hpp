#pragma once
// Automatic view factories of the fight: every player, enemy and hit target that is created
// while the factory's scene object lives gets a copy of the factory's template view.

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
class EnemyViewFactory : public TemplateViewFactory<EnemyModel, EnemyView> {};
class HitTargetViewFactory : public TemplateViewFactory<HitTargetModel, HitTargetView> {};

}  // namespace sumfire

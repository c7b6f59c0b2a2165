#pragma once
// The template objects of the fight, built in code: ship (with its gun), projectile, enemy
// (with its explosion) and hit target, and the factories that copy them into a scene.
//
// Sizes are world units of the play field (the campaign camera shows 5 units above and below
// the centre).

#include <vector>

#include "engine/core/scene.hpp"
#include "gameplay/combat/combat_view_factories.hpp"

namespace sumfire {

struct CombatTemplates {
  static constexpr float SHIP_SIZE = 1.1f;
  static constexpr float GUN_WIDTH = 0.32f;
  static constexpr float GUN_HEIGHT = 0.48f;
  static constexpr float PROJECTILE_WIDTH = 0.16f;
  static constexpr float PROJECTILE_HEIGHT = 0.32f;
  static constexpr float PROJECTILE_RADIUS = 0.1f;
  static constexpr float ENEMY_SIZE = 0.85f;
  static constexpr float ENEMY_RADIUS = 0.38f;
  static constexpr float HIT_TARGET_SIZE = 1.0f;
  static constexpr float HIT_TARGET_RADIUS = 0.45f;

  PlayerView* player = nullptr;
  ProjectileView* projectile = nullptr;
  EnemyView* enemy = nullptr;  // the first of the enemy looks
  std::vector<EnemyView*> enemyVariants;
  HitTargetView* hitTarget = nullptr;

  // Scene templates (freed with the scene).
  static CombatTemplates Build(engine::Scene& scene);
  // Objects with the three automatic factories, copying these templates.
  static void AddFactories(engine::Scene& scene, const CombatTemplates& templates);
};

}  // namespace sumfire

#pragma once
// Tags shared by the ships, guns, projectiles, enemies and the bullet bar, and the one way
// combat code destroys a model.

#include <memory>

#include "framework/core/base_model.hpp"

namespace sumfire {

// Tears the model down now, linked or not. (A model without a link is only marked by its
// first Destroy(); combat models must also die when no view was ever made for them.)
inline void DestroyNow(BaseModel& model) {
  model.Destroy();
  if (!model.IsDestroyed()) model.Destroy();
}

// Tears each model there is down now, in the order given, then lets go of them all.
template <typename... M>
void DestroyNowAndReset(std::shared_ptr<M>&... models) {
  ((models ? DestroyNow(*models) : void()), ...);
  (models.reset(), ...);
}

struct CombatTags {
  // Entities the ships aim at.
  static constexpr const char* PLAYER_TARGETABLE = "PlayerModel_Targetable";
  // Guns whose bullets the answer field loads.
  static constexpr const char* MATH_TO_BULLETS = "MathToBulletsManager";
  // The gun shown by the bullet bar.
  static constexpr const char* BULLET_SLOTS_UI = "BulletSlotsUIModel";
  // Every projectile.
  static constexpr const char* PROJECTILE = "projectile";
  // Entities that stop the projectiles that touch them.
  static constexpr const char* PROJECTILE_DESTROYER = "projectileDestroyer";
};

}  // namespace sumfire

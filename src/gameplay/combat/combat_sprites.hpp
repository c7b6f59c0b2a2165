#pragma once
// Picture paths and colours of the fight (content/ART.md lists the pictures).

#include <string>

#include "engine/core/math.hpp"

namespace sumfire {

struct CombatSprites {
  static constexpr const char* PROJECTILE = "Sprites/Effects/projectile";
  static constexpr const char* EXPLOSION_FRAME_PREFIX = "Sprites/Effects/explosion_";
  static constexpr int EXPLOSION_FRAMES = 8;
  static constexpr float EXPLOSION_FRAMES_PER_SECOND = 20.0f;  // 0.05 s a frame
  static constexpr const char* ENEMY_BLOB = "Sprites/Enemies/enemy_blob";
  static constexpr const char* ENEMY_PUFF = "Sprites/Enemies/enemy_puff";
  static constexpr const char* ENEMY_ORB = "Sprites/Enemies/enemy_orb";
  static constexpr const char* HIT_TARGET = "Sprites/Versus/hit_target";
  static constexpr const char* BULLET_SLOT_EMPTY = "UI/Kit/bullet_slot_empty";
  static constexpr const char* BULLET_SLOT_FULL = "UI/Kit/bullet_slot_full";
  static constexpr const char* BACKDROP = "Sprites/Backgrounds/space";

  // The ship's parts of a skin, from the skin table (the default skin's when the skin is
  // unknown, fixed paths when no table can be read).
  struct SkinParts {
    std::string body;
    std::string gun;
    engine::Color gunColor = engine::Color::White();
  };
  static SkinParts PartsOfSkin(const std::string& skinID);
};

}  // namespace sumfire

/*
 * Builds one inactive-by-role original of each fight object and hands the originals to the
 * factories that copy them. Each has a root with the view and collider, where it needs one, and
 * child objects that carry the sprites. Build must run first, because AddFactories only stores the
 * pointers it returns. The projectile has no factory: the gun's view holds its template and copies
 * it on firing.
 */
#include "gameplay/combat/combat_templates.hpp"

#include <string>
#include <vector>

#include "data/assets/game_assets.hpp"
#include "engine/contacts/contacts.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/render/picture.hpp"
#include "engine/render/world.hpp"
#include "gameplay/combat/combat_sprites.hpp"

namespace sumfire {

namespace {
using engine::render::PictureLibrary;
using engine::render::SpriteRenderer;
namespace Layer = engine::render::WorldLayer;

// A child holding one sprite, scaled so that the picture fills `width` × `height` units.
SpriteRenderer& SpriteChild(engine::SceneObject& parent, const std::string& name,
                            engine::render::PicturePtr picture, float width, float height,
                            int order) {
  engine::SceneObject& child = parent.CreateChild(name);
  auto& sprite = child.AddComponent<SpriteRenderer>(picture, engine::Color::White(), order);
  const engine::Vector2 size = sprite.LocalSize();
  // A picture with a local size of 2.2 shown at 1.1 units gets scale 0.5. A size of zero keeps
  // scale 1 and avoids a division by zero.
  const float sx = size.x > 0 ? width / size.x : 1.0f;
  const float sy = size.y > 0 ? height / size.y : 1.0f;
  // Only the child is scaled, so collider radii on the root stay in plain world units.
  child.GetTransform().SetLocalScale({sx, sy, 1});
  return sprite;
}
}  // namespace

// The returned pointers refer to templates owned by the scene, so they must not be used after it
// is gone. The projectile is built before the ship because the gun needs its template.
CombatTemplates CombatTemplates::Build(engine::Scene& scene) {
  auto& pictures = PictureLibrary::Of(scene.App());
  CombatTemplates t;

  engine::SceneObject& projectile = scene.CreateTemplate("Projectile");
  auto& projectileView = projectile.AddComponent<ProjectileView>();
  projectileView.ProjectileRenderer =
      SpriteChild(projectile, "Sprite", pictures.Load(CombatSprites::PROJECTILE), PROJECTILE_WIDTH,
                  PROJECTILE_HEIGHT, Layer::Projectiles);
  auto& trail = projectile.AddComponent<engine::render::TrailRenderer>();
  // Narrows from 0.128 units, a little less than the projectile's width, to nothing.
  trail.SetWidths(PROJECTILE_WIDTH * 0.8f, 0.0f);
  trail.SetTime(0.12f);
  projectileView.Trail = trail;
  projectile.AddComponent<engine::contacts::CircleCollider2D>(PROJECTILE_RADIUS);
  t.projectile = &projectileView;

  engine::SceneObject& ship = scene.CreateTemplate("Player");
  auto& playerView = ship.AddComponent<PlayerView>();
  engine::SceneObject& gun = ship.CreateChild("Gun");
  auto& gunView = gun.AddComponent<GunView>();
  // Every skin's pictures have the default skin's natural sizes.
  const CombatSprites::SkinParts parts =
      CombatSprites::PartsOfSkin(DataAssets::SkinAssets::DEFAULT_SKIN_ID);
  // One order below the body, so the ship covers the gun's base where they overlap. The scale is
  // worked out here once; a later skin change swaps the picture and keeps it.
  gunView.GunSprite = SpriteChild(gun, "GunSprite", pictures.Load(parts.gun), GUN_WIDTH, GUN_HEIGHT,
                                  Layer::Ships - 1);
  gunView.ProjectileTemplate = projectileView;
  playerView.PlayerBody =
      SpriteChild(ship, "Body", pictures.Load(parts.body), SHIP_SIZE, SHIP_SIZE, Layer::Ships);
  playerView.GunViewRef = gunView;
  t.player = &playerView;

  // One set of frames, numbered 0 to 7, serves all the enemy looks.
  std::vector<engine::render::PicturePtr> frames;
  for (int i = 0; i < CombatSprites::EXPLOSION_FRAMES; ++i)
    frames.push_back(pictures.Load(CombatSprites::EXPLOSION_FRAME_PREFIX + std::to_string(i)));
  for (const char* look :
       {CombatSprites::ENEMY_BLOB, CombatSprites::ENEMY_PUFF, CombatSprites::ENEMY_ORB}) {
    engine::SceneObject& enemy = scene.CreateTemplate("Enemy");
    auto& enemyView = enemy.AddComponent<EnemyView>();
    enemyView.LivingSprite =
        SpriteChild(enemy, "Living", pictures.Load(look), ENEMY_SIZE, ENEMY_SIZE, Layer::Enemies);
    // 1.19 units wide, larger than the 0.85 of the living enemy and drawn above it. The first
    // frame sets the scale that the later frames share. Eight frames at 20 a second last 0.4 s.
    SpriteRenderer& explosion = SpriteChild(enemy, "Explosion", frames.front(), ENEMY_SIZE * 1.4f,
                                            ENEMY_SIZE * 1.4f, Layer::Enemies + 1);
    explosion.Object().AddComponent<engine::render::Flipbook>(
        frames, CombatSprites::EXPLOSION_FRAMES_PER_SECOND, false);
    // Stays hidden until EnemyView switches it on at the kill.
    explosion.Object().SetActive(false);
    enemyView.DeathAnimationObject = explosion.Object();
    enemy.AddComponent<engine::contacts::CircleCollider2D>(ENEMY_RADIUS);
    t.enemyVariants.push_back(&enemyView);
  }
  t.enemy = t.enemyVariants.front();

  engine::SceneObject& target = scene.CreateTemplate("HitTarget");
  auto& targetView = target.AddComponent<HitTargetView>();
  // The fuse is a plain white bar, so its tint shows as the target's colour. Centred at -0.62 and
  // 0.16 high, it spans -0.70 to -0.54, just below the body, which ends at -0.5.
  SpriteRenderer& fuse = SpriteChild(target, "Fuse", pictures.White(), HIT_TARGET_SIZE * 1.2f,
                                     HIT_TARGET_SIZE * 0.16f, Layer::HitTarget - 1);
  fuse.Object().GetTransform().SetLocalPosition({0, -HIT_TARGET_SIZE * 0.62f, 0});
  targetView.FuseColorRenderer = fuse;
  SpriteChild(target, "Body", pictures.Load(CombatSprites::HIT_TARGET), HIT_TARGET_SIZE,
              HIT_TARGET_SIZE, Layer::HitTarget);
  target.AddComponent<engine::contacts::CircleCollider2D>(HIT_TARGET_RADIUS);
  t.hitTarget = &targetView;
  return t;
}

// The enemy factory gets both the variants, which it uses in turn, and the single template, which
// it uses only when the variants are empty.
void CombatTemplates::AddFactories(engine::Scene& scene, const CombatTemplates& templates) {
  engine::SceneObject& factories = scene.CreateObject("CombatViewFactories");
  factories.AddComponent<PlayerViewFactory>().ViewTemplate = templates.player;
  auto& enemies = factories.AddComponent<EnemyViewFactory>();
  enemies.ViewTemplate = templates.enemy;
  for (EnemyView* variant : templates.enemyVariants) enemies.Variants.emplace_back(variant);
  factories.AddComponent<HitTargetViewFactory>().ViewTemplate = templates.hitTarget;
}

}  // namespace sumfire
